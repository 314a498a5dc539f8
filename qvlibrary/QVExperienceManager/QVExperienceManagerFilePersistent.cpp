/*
 * Stores a manager's level and experience as one table in the settings file. The constructor reads
 * the table under the id's text, or builds a new one; the setters change that table in memory and
 * save writes it back. The getters check the stored values on each call, since a settings file may
 * hold something other than numbers.
 */
#include "qvlibrary/QVExperienceManager/QVExperienceManagerFilePersistent.hpp"

#include "qvlibrary/QVSettingsFile.hpp"

#include <cmath>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

class FileFactory : public ExperiencePersistentModelFactory {
public:
    std::string_view typeName() const override { return "QVExperienceManagerFilePersistent"; }
    std::shared_ptr<ExperiencePersistentModel> new_(const TablePtr& params) override {
        return std::make_shared<QVExperienceManagerFilePersistent>(params);
    }
};

double numberIn(const TablePtr& record, const char* field, double fallback) {
    const Value v = record->get(field);
    // NaN and infinity are refused as well as values of other types, so a damaged entry falls back
    // to a usable number.
    return v.isNumber() && std::isfinite(v.asNumber()) ? v.asNumber() : fallback;
}

} // namespace

const std::shared_ptr<ExperiencePersistentModelFactory>& QVExperienceManagerFilePersistent::factory() {
    static const std::shared_ptr<ExperiencePersistentModelFactory> instance = std::make_shared<FileFactory>();
    return instance;
}

QVExperienceManagerFilePersistent::QVExperienceManagerFilePersistent(const TablePtr& params) {
    // Ids with the same text share one key, and without params the key is the text "nil".
    key_ = params ? params->get("id").toString() : std::string("nil");
    initialLevel_ = params ? params->get("initialLevel").numberOr(1) : 1;
    record_ = QVSettings().read(key_).tableOr();
    if (!record_) record_ = Table::of({{"level", initialLevel_}, {"experience", 0}});
}

double QVExperienceManagerFilePersistent::getLevel() {
    return numberIn(record_, "level", initialLevel_);
}

void QVExperienceManagerFilePersistent::setLevel(double level) {
    record_->set("level", level);
}

double QVExperienceManagerFilePersistent::getExperience() {
    return numberIn(record_, "experience", 0);
}

void QVExperienceManagerFilePersistent::setExperience(double experience) {
    record_->set("experience", experience);
}

void QVExperienceManagerFilePersistent::save() {
    QVSettings().write(key_, Value(record_));
}

} // namespace qv
