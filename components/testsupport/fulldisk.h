#pragma once
// A full disk without root: while a FileSizeLimit lives, every write of
// this process past Limit bytes of a file fails with EFBIG ("File too
// large"), as a disk that fills there would make it fail. SIGXFSZ is
// ignored meanwhile, so the write fails instead of ending the process.
// The limit is the soft one, raised back to what it was on destruction.
// Pipes and sockets are not limited; only files are.
//
// LimitChildFileSize does the same for a program a test starts, from the
// start of that program (the ignored signal survives exec).

#include <QtGlobal>

#include <sys/resource.h>

class QProcess;

namespace tamzo::testsupport {

class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 Limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    struct rlimit m_saved {};
    void (*m_savedHandler)(int) = nullptr;
};

void LimitChildFileSize(QProcess &Process, qint64 Limit);

} // namespace tamzo::testsupport
