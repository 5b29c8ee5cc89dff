#pragma once
// An SQLite VFS over the default one that counts file writes and, when told, fails the n-th one with
// SQLITE_FULL (a full disk) or ends the process right before it (a crash in the middle of a save).

namespace tessivar::test {

class FaultVfs
{
public:
    static const char* name(); // registers the VFS on first use
    static void reset();       // count from 0, fail nothing
    static void failWriteNumber(int n);
    static void killAtWriteNumber(int n);
    static int writes();
};

} // namespace tessivar::test
