// Test entry point shared by every module's test executable.
// Each run gets private configuration and data folders, so tests never touch
// the user's real settings or account sets, and the programs' application
// object for window tests.
#include "platform/ui/application.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    if (!root.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", (root.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (root.path() + "/data").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (root.path() + "/run").toUtf8());
    qputenv("QZ_DATA_DIR", (root.path() + "/server").toUtf8());
    for (const char* sub : {"/config", "/data", "/run", "/server"})
        QDir().mkpath(root.path() + sub);
    QFile::setPermissions(root.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The programs' application object, so window tests meet the same
    // event dispatch as the programs.
    qz::ui::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
