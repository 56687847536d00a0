#pragma once

#include <string>

// A file written whole under a temporary name beside the file it is to replace, and
// renamed over that file only once complete. Until then every way the run can end (a
// fatal error, a console interrupt, a signal whose default action ends the process, such
// as SIGTERM or the SIGXFSZ of a file size limit) removes it, so that a run that fails
// leaves the old file as it was and no temporary file. Signals that are ignored or caught
// when the first such file is created (nohup, a sanitizer) are left as they are.

// Creates "<directory>.rolldamp-XXXXXX" (`directory` empty or ending in '/') for reading
// and writing, with owner-only permissions, and registers it for removal. Returns its
// descriptor and sets `path` to its name; -1 with errno set on failure. One at a time:
// while one is registered, creating another fails with EBUSY.
int createUnfinishedFile(const std::string& directory, std::string& path);

// Renames the unfinished file to `target`, after which it is no longer removed. False,
// with errno set, when the rename fails: the file then stays registered.
bool moveUnfinishedFileTo(const std::string& target);

// Removes the unfinished file, if there is one. Async-signal-safe.
void removeUnfinishedFile() noexcept;
