#pragma once
// The program acting as a build for the Google store while a test sells through the shop of the
// build's store (offers, book selection's unlock products): `begin` chooses the store, `end`
// brings back the store before it and drops the shop services made over this one, so later tests
// see no prices of it.

#include "qvlibrary/QVConfigSelectorByStore.hpp"
#include "qvlibrary/QVShop.hpp"
#include "qvlibrary/QVShopTransaction.hpp"

namespace gametest {

class GoogleStoreBuild {
public:
    void begin() {
        saved_ = qv::QVStore();
        qv::QVStore() = qv::StoreFlags{};
        qv::QVStore().google = true;
        qv::QVConfigSelectorByStore::reload();
    }
    void end() {
        qv::QVStore() = saved_;
        qv::QVConfigSelectorByStore::reload();
        qv::QVShopModule::resetShared();
        qv::QVShopTransactionModule::resetShared();
    }

private:
    qv::StoreFlags saved_;
};

} // namespace gametest
