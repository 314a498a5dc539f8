#pragma once
// A database file kept busy for every other connection while the holder lives, as a writer of
// another process holding it past the store's busy time-out would keep it. Under the write-ahead
// log a reader does not wait for a writer, so the holder takes the file itself: exclusive locking
// mode and a write under way. A connection open on the file holds it shared and would keep the
// holder out: the record layer's connections (the store's) are closed first, and the store opens
// its connection again at its next use, which then finds the file busy.

#include "engine/data/Database.hpp"
#include "qvlibrary/ExternalLibraries/RecordStore.hpp"

#include <gtest/gtest.h>
#include <string>

namespace qvtest {

class BusyDatabase {
public:
    explicit BusyDatabase(const std::string& path) {
        qv::recordstore::closeAllConnections();
        EXPECT_EQ(holder_.open(path), 0) << holder_.errorMessage();
        EXPECT_EQ(holder_.exec("PRAGMA locking_mode=EXCLUSIVE"), 0) << holder_.errorMessage();
        EXPECT_EQ(holder_.exec("BEGIN EXCLUSIVE"), 0) << holder_.errorMessage();
        EXPECT_EQ(holder_.exec("CREATE TABLE busy_holder (x)"), 0) << holder_.errorMessage();
    }
    ~BusyDatabase() {
        holder_.exec("ROLLBACK");
        holder_.close();
    }
    BusyDatabase(const BusyDatabase&) = delete;
    BusyDatabase& operator=(const BusyDatabase&) = delete;

private:
    engine::data::Database holder_;
};

} // namespace qvtest
