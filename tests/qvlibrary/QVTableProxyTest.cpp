#include "qvlibrary/QVTableProxy.hpp"

#include "engine/core/Log.hpp"
#include "qvlibrary/QVGlobals.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::Value;
using qv::QVTableProxy;
using qv::TableView;

TEST(QVTableProxyTest, AReadOnlyViewGivesFreshViewsOfNestedRecordsAndDropsWrites) {
    auto data = Table::of({{"inner", Table::of({{"v", 1}})}, {"n", 5}});
    auto view = QVTableProxy::newReadOnly(data);
    EXPECT_EQ(view->read("n"), Value(5));
    auto first = view->read("inner").asObjectOf<TableView>();
    auto second = view->read("inner").asObjectOf<TableView>();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->read("v"), Value(1));
    EXPECT_EQ(second->read("v"), Value(1));
    first->write("v", 2);
    view->write("n", 6);
    view->write("added", true);
    EXPECT_EQ(data->get("inner")["v"], Value(1));
    EXPECT_EQ(data->get("n"), Value(5));
    EXPECT_FALSE(data->has("added"));

    data->set("n", 7); // the view is live
    EXPECT_EQ(view->read("n"), Value(7));
    EXPECT_EQ(view->get("n"), Value(7)); // field access by name reads through the view
}

TEST(QVTableProxyTest, ReadOnlyWritesWarnOnlyInDebug) {
    std::vector<std::string> lines;
    auto previous =
        engine::log::setSink([&](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
    engine::log::setConsoleEnabled(false);
    auto view = QVTableProxy::newReadOnly(Table::make());
    view->write("k", 1);
    EXPECT_TRUE(lines.empty());
    qv::configQV().debug = true;
    view->write("k", 1);
    qv::configQV().debug = false;
    engine::log::setConsoleEnabled(true);
    engine::log::setSink(previous);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "WARNING : QVTableProxy : trying to modify a read-only table at key\tk\t."}));
}

TEST(QVTableProxyTest, AViewReadsThroughItsCreatorsLookup) {
    auto list = Table::list({"a", "b", "c"});
    auto view = QVTableProxy::new_(list);
    EXPECT_TRUE(view->read(1).isNil()); // no lookup of its own
    view->setLookup([](TableView& self, const Value& key) {
        if (key == Value(2)) return Value();
        return Value(self.record()->get(key).toString() + "!");
    });
    std::vector<std::pair<std::size_t, Value>> visited;
    view->listWalk([&](std::size_t i, const Value& v) { visited.emplace_back(i, v); });
    ASSERT_EQ(visited.size(), 3u);
    EXPECT_EQ(visited[0].second, Value("a!"));
    EXPECT_TRUE(visited[1].second.isNil()); // a position without a value is visited all the same
    EXPECT_EQ(visited[2].second, Value("c!"));
    EXPECT_EQ(view->len(), 3u);

    auto step = view->next(Value());
    ASSERT_TRUE(step);
    EXPECT_EQ(step->first, Value(1));
    EXPECT_EQ(step->second, Value("a!"));
    step = view->next(3);
    EXPECT_FALSE(step);
}
