#pragma once
// Operating-system services the programs need: the computer's name, the
// program folder, the process-wide date format, a single-instance test and
// opening a web address.
#include <QString>
#include <memory>

class QLockFile;

namespace qz::os {

// This computer's host name, or an empty text when it cannot be read.
QString computerName();

// The folder of the running program (QZ_PROGRAM_DIR overrides it, for tests).
QString programDir();

// The date format the programs use for dates they show and compose.
// setDateFormat() fixes it to "yyyy-MM-dd" for this process; the operating
// system's own setting is never changed.
void setDateFormat();
QString dateFormat();

// Holds the single-instance lock of a program for the life of the object.
class InstanceLock {
public:
    explicit InstanceLock(const QString& programName);
    ~InstanceLock();
    // True when no other instance of the program held the lock.
    bool acquired() const { return acquired_; }
private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};

// Asks the desktop to open a web address.
bool openUrl(const QString& url);

} // namespace qz::os
