/*
 * Looks up the application's declared record class by name, stops if it is absent, and makes sure
 * it carries the instant's attribute before handing it out.
 */
#include "qvlibrary/QVTrialsManager/QVTrialsManagerDBPersistenceModel.hpp"

#include "qvlibrary/QVAssert.hpp"

#include <algorithm>

namespace qv {

recordstore::ClassPtr QVTrialsManagerDBPersistenceModel::load() {
    recordstore::ClassPtr declared = recordstore::PersistentClass::byName(kQVTrialsManagerPersistenceClass);
    assertThat(
        declared != nullptr,
        "ERROR :: QVTrialsManagerDBPersistenceModel :: QVTrialsManager :: Missing QVTrialsManagerPersistence "
        "database declaration in ModelDeclarations. Check usage details in QVTrialsManager header");
    const auto& attributes = declared->persistedAttributes();
    // The class object is shared by name, so a repeated load finds the attribute present and does
    // not declare it again.
    if (std::find(attributes.begin(), attributes.end(), "lastUpdateTime") == attributes.end()) {
        recordstore::AttributeOptions number;
        number.isa = "number";
        number.coerce = true;
        declared->has_p("lastUpdateTime", number);
    }
    return declared;
}

} // namespace qv
