/*
 * Backs an experience manager with one database record while the working numbers stay in plain
 * members. The factory passes the manager's id and initial level to a DBModel, whose constructor
 * finds or inserts the record and copies its numbers out. Setters change the members, and save
 * copies them back into the record and writes it. Database exceptions end in report, so the
 * manager carries on in spite of them.
 */
#include "qvlibrary/QVExperienceManager/QVExperienceManagerDBPersistentFactory.hpp"

#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <cmath>

namespace qv {

using engine::TablePtr;
using engine::Value;

namespace {

void report(const std::string& what, const std::exception& e) {
    sendErrorHit("QVExperienceManagerDBPersistent: " + what + ": " + e.what());
}

class DBModel : public ExperiencePersistentModel {
public:
    DBModel(const std::shared_ptr<QVExperienceSave>& repository, const Value& id, double initialLevel)
        : level_(initialLevel) {
        try {
            dbObject_ = repository->find(id);
            if (!dbObject_) dbObject_ = repository->insert(id, initialLevel, 0);
            level_ = numberOf("level", initialLevel);
            experience_ = numberOf("experience", 0);
        } catch (const std::exception& e) {
            report("cannot read the record of " + id.toString(), e);
            // Without a record save does nothing, so after a failed read the numbers live in
            // memory until the model is gone.
            dbObject_.reset();
        }
    }

    double getLevel() override { return level_; }
    void setLevel(double level) override { level_ = level; }
    double getExperience() override { return experience_; }
    void setExperience(double experience) override { experience_ = experience; }

    void save() override {
        if (!dbObject_) return;
        try {
            dbObject_->set("level", level_);
            dbObject_->set("experience", experience_);
            dbObject_->save();
        } catch (const std::exception& e) {
            // The record is kept, so a later save tries again with the numbers of that time.
            report("cannot save the record", e);
        }
    }

private:
    double numberOf(const char* field, double fallback) const {
        const Value v = dbObject_->get(field);
        // A field that is nil, not a number, NaN or infinite gives the fallback.
        return v.isNumber() && std::isfinite(v.asNumber()) ? v.asNumber() : fallback;
    }

    recordstore::RecordPtr dbObject_;
    double level_ = 1;
    double experience_ = 0;
};

class DBFactory : public ExperiencePersistentModelFactory {
public:
    explicit DBFactory(std::shared_ptr<QVExperienceSave> repository) : repository_(std::move(repository)) {}
    std::string_view typeName() const override { return "QVExperienceManagerDBPersistent"; }
    std::shared_ptr<ExperiencePersistentModel> new_(const TablePtr& params) override {
        const Value id = params ? params->get("id") : Value();
        // An initialLevel that is not a number counts as 1.
        const double initialLevel = params ? params->get("initialLevel").numberOr(1) : 1;
        return std::make_shared<DBModel>(repository_, id, initialLevel);
    }

private:
    std::shared_ptr<QVExperienceSave> repository_;
};

} // namespace

std::shared_ptr<ExperiencePersistentModelFactory> QVExperienceManagerDBPersistentFactory::createDBPersistent(
    const std::shared_ptr<QVExperienceSave>& persistent) {
    // Refused here because DBModel uses the repository without testing it for null.
    if (!persistent)
        raiseError("QVExperienceManagerDBPersistentFactory", "createDBPersistent",
                   "persistent repository expected");
    return std::make_shared<DBFactory>(persistent);
}

} // namespace qv
