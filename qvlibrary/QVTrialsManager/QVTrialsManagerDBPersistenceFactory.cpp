/*
 * Stores a manager's last update instant in a database record, with an in-memory copy that answers
 * the reads. The factory keeps the record class and builds one model per call, which finds or
 * creates the record for its key. Standard exceptions from the record calls end up in `report`, so
 * a manager keeps working on the cached instant when the database fails.
 */
#include "qvlibrary/QVTrialsManager/QVTrialsManagerDBPersistenceFactory.hpp"

#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <cmath>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

void report(const std::string& what, const std::exception& e) {
    sendErrorHit("QVTrialsManagerDBPersistence: " + what + ": " + e.what());
}

class DBModel : public TrialsPersistenceModel {
public:
    // Leaves one of three states: record and instant both present; no record but `cached_` = now,
    // after a failed lookup; or a record whose attribute is not a finite number, where `cached_`
    // stays empty and the manager sees no instant.
    DBModel(const recordstore::ClassPtr& persistence, const std::string& key) {
        const long long now = engine::wallclock::osTime();
        try {
            auto rows = persistence->find(Value(key));
            if (rows.empty()) {
                // `record_` is assigned before the save, so if that save throws, later `save`
                // calls still have a record to write.
                record_ = persistence->newRecord(Table::of({{"id", key}, {"lastUpdateTime", now}}));
                record_->save();
            } else {
                record_ = rows.front();
            }
            const Value stored = record_->get("lastUpdateTime");
            // Rounds down to whole seconds, so 12.7 becomes 12. The finite test matters because
            // converting NaN or infinity to an integer is undefined.
            if (stored.isNumber() && std::isfinite(stored.asNumber()))
                cached_ = static_cast<long long>(std::floor(stored.asNumber()));
        } catch (const std::exception& e) {
            report("cannot read the record of '" + key + "'", e);
            cached_ = now;
        }
    }

    std::optional<long long> getLastUpdateTime() override { return cached_; }

    void setLastUpdateTime(long long instant) override {
        // The cache is updated first, so the new instant holds even without a record or when the
        // attribute cannot be set.
        cached_ = instant;
        if (!record_) return;
        try {
            record_->set("lastUpdateTime", Value(instant));
        } catch (const std::exception& e) {
            report("cannot set the instant", e);
        }
    }

    void save() override {
        if (!record_) return;
        try {
            record_->save();
        } catch (const std::exception& e) {
            report("cannot save the record", e);
        }
    }

private:
    recordstore::RecordPtr record_;
    std::optional<long long> cached_;
};

class DBFactory : public TrialsPersistenceModelFactory {
public:
    explicit DBFactory(recordstore::ClassPtr persistence) : persistence_(std::move(persistence)) {}
    std::string_view typeName() const override { return "QVTrialsManagerDBPersistence"; }
    std::shared_ptr<TrialsPersistenceModel> new_(const TablePtr& params) override {
        const std::string key =
            params ? params->get("key").stringOr(kTrialsManagerDefaultKey) : kTrialsManagerDefaultKey;
        return std::make_shared<DBModel>(persistence_, key);
    }

private:
    recordstore::ClassPtr persistence_;
};

} // namespace

std::shared_ptr<TrialsPersistenceModelFactory>
QVTrialsManagerDBPersistenceFactory::createDBPersistence(const recordstore::ClassPtr& persistence) {
    // DBModel dereferences this pointer without a check of its own, so null is stopped here.
    assertThat(persistence != nullptr, "ERROR : QVTrialsManagerDBPersistenceFactory : createDBPersistence - "
                                       "persistence record class expected");
    return std::make_shared<DBFactory>(persistence);
}

} // namespace qv
