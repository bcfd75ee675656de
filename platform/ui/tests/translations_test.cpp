// Qt's own dialogs speak Chinese once the translations are loaded.
#include "platform/ui/translations.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(Translations, StandardDialogButtonsInChinese)
{
    // Without the catalogue every caption below would fail, so the test stops here and prints the
    // directory searched.
    ASSERT_TRUE(qz::ui::installQtTranslations()) << "qtbase_zh_CN not found in "
                                                 << qz::ui::qtTranslationsDir().toStdString();
    EXPECT_TRUE(qz::ui::installQtTranslations()); // a second call changes nothing

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));

    // the file dialog the manager's backup and restore windows open
    QFileDialog dialog(nullptr, QStringLiteral("备份账套"));
    // Qt builds its own widgets only for the non-native dialog; a native one would leave no button
    // box to find.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Save mode makes the accept button read 保存 instead of the caption for opening.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    // Only the start is compared here and below, so a mnemonic or colon after the word does not
    // matter.
    EXPECT_TRUE(box->button(QDialogButtonBox::Cancel)->text().startsWith(QStringLiteral("取消")));
    EXPECT_TRUE(dialog.labelText(QFileDialog::Accept).startsWith(QStringLiteral("保存")))
        << dialog.labelText(QFileDialog::Accept).toStdString();
    EXPECT_TRUE(dialog.labelText(QFileDialog::FileName).startsWith(QStringLiteral("文件名")))
        << dialog.labelText(QFileDialog::FileName).toStdString();
}
