/*
 * Looks up one settings record at construction and holds a shared pointer to it. The getter and
 * setter then work on that record in memory, and save() hands it back to QVSettings under the same
 * key. The factory lets a manager create this model from its params without naming the class.
 */
#include "qvlibrary/QVTrialsManager/QVTrialsManagerFilePersistenceModel.hpp"

#include "engine/time/WallClock.hpp"
#include "qvlibrary/QVSettingsFile.hpp"

#include <cmath>

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {

class FileModelFactory : public TrialsPersistenceModelFactory {
public:
    std::string_view typeName() const override { return "QVTrialsManagerFilePersistenceModel"; }
    std::shared_ptr<TrialsPersistenceModel> new_(const TablePtr& params) override {
        return std::make_shared<QVTrialsManagerFilePersistenceModel>(params);
    }
};

} // namespace

const std::shared_ptr<TrialsPersistenceModelFactory>& QVTrialsManagerFilePersistenceModel::factory() {
    static const std::shared_ptr<TrialsPersistenceModelFactory> instance =
        std::make_shared<FileModelFactory>();
    return instance;
}

QVTrialsManagerFilePersistenceModel::QVTrialsManagerFilePersistenceModel(const TablePtr& params) {
    key_ = params ? params->get("key").stringOr(kTrialsManagerDefaultKey) : kTrialsManagerDefaultKey;
    record_ = QVSettings().read(key_).tableOr();
    // A missing value and one that is not a table both end here, so record_ is non-null for every
    // later method.
    if (!record_) record_ = Table::of({{"lastUpdateTime", engine::wallclock::osTime()}});
}

std::optional<long long> QVTrialsManagerFilePersistenceModel::getLastUpdateTime() {
    const Value stored = record_->get("lastUpdateTime");
    // Converting NaN or infinity to long long is undefined, so both count as no instant.
    if (!stored.isNumber() || !std::isfinite(stored.asNumber())) return std::nullopt;
    return static_cast<long long>(std::floor(stored.asNumber()));
}

void QVTrialsManagerFilePersistenceModel::setLastUpdateTime(long long instant) {
    record_->set("lastUpdateTime", instant);
}

void QVTrialsManagerFilePersistenceModel::save() {
    QVSettings().write(key_, Value(record_));
}

} // namespace qv
