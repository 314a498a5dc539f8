/*
 * Flattens the share options into one bridge call and tolerates null options and a missing image
 * record.
 */
#include "qvlibrary/QVWPWrappers/WPShareWrapper.hpp"

#include "qvlibrary/QVWPWrappers/WPBridge.hpp"

namespace qv {

using engine::Table;
using engine::TablePtr;
using engine::Value;

void WPShareWrapper::share(const TablePtr& options) {
    TablePtr image = options ? options->get("image").tableOr() : nullptr;
    // A filename that is not a string, nil included, goes out as empty text.
    Value filename = image ? image->get("filename") : Value();
    WPBridge::call("WP8-QVShare", Table::of({{"message", options ? options->get("message") : Value()},
                                             {"url", options ? options->get("url") : Value()},
                                             {"filename", filename.isString() ? filename : Value("")}}));
}

} // namespace qv
