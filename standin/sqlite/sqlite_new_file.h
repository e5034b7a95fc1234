// A database made where there is none yet: made under a name of its own
// beside the path, and put at the path only once it is whole. A failure, a
// signal or even SIGKILL then never leaves an empty or half-made database
// (nor its journal) at the path, and no reader ever opens one there.
//
// The name beside the path is the path's file name with ".lookup-import"
// after it (shortened with a hash where the folder would not take it). At
// most one import holds it at a time: the one that made it keeps an flock
// on it for as long as it works, so that a file of that name that nobody
// holds was left by an import that was killed, and the next import into the
// path removes it, with what SQLite kept beside it.
#pragma once

#include <optional>
#include <string>

namespace standin::sqlite {

class NewDatabaseFile {
  public:
    // Makes and holds the file beside `path`, where nothing is at `path`.
    // Nothing when a file is at the path, or appears there meanwhile (an
    // import that made it finished): the caller writes into that one.
    // While another import holds the name it waits up to `patienceMs` for
    // it to finish or give up, then throws StoreError "cannot write
    // database PATH: database is locked ...".
    static std::optional<NewDatabaseFile> claim(const std::string& path, int patienceMs);

    NewDatabaseFile(NewDatabaseFile&& other) noexcept;
    NewDatabaseFile& operator=(NewDatabaseFile&& other) noexcept;
    NewDatabaseFile(const NewDatabaseFile&) = delete;
    NewDatabaseFile& operator=(const NewDatabaseFile&) = delete;
    // Not put in place: the file and what SQLite kept beside it are removed
    // (before the hold on it goes).
    ~NewDatabaseFile();

    // Where the database is made.
    const std::string& buildingPath() const { return building_; }

    // Puts the finished database at the path; every connection to it must
    // be closed, leaving no journal or log beside it (those are a
    // database's own and would not follow it). The rename never replaces:
    // a file made at the path meanwhile (by another program) is left alone
    // and StoreError says so, this database being removed.
    void putInPlace();

  private:
    NewDatabaseFile(std::string path, std::string building, int held) :
        path_(std::move(path)), building_(std::move(building)), held_(held) {}

    std::string path_;
    std::string building_;
    int held_ = -1;  // the open file the flock is on; -1 once given up
};

// The name a database for `path` is made under.
std::string buildingPathFor(const std::string& path);

}  // namespace standin::sqlite
