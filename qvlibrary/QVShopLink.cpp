#include "qvlibrary/QVShopLink.hpp"

#include "engine/core/Log.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <utility>

namespace qv {

namespace {
ShopBuyFunction& installed() {
    static ShopBuyFunction function;
    return function;
}
} // namespace

ShopBuyFunction QVShopLink::setBuyFunction(ShopBuyFunction function) {
    return std::exchange(installed(), std::move(function));
}

void QVShopLink::buy(const ShopBuyRequest& request) {
    if (!installed()) {
        const char* message = "ERROR : QVShopLink : buy - no shop loaded";
        engine::log::error(message);
        sendErrorHit(message);
        return;
    }
    // A copy, so a buy that replaces the function does not pull it from under its own call.
    ShopBuyFunction function = installed();
    function(request);
}

} // namespace qv
