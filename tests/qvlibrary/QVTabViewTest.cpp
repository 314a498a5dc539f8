#include "qvlibrary/QVTabView.hpp"

#include "engine/display/Shapes.hpp"
#include "engine/services/Audio.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "tests/engine/services/ToneWav.hpp"
#include "tests/qvlibrary/DisplayFixture.hpp"
#include "tests/support/RuntimeDriving.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVTabView;
using qv::TabViewPtr;

// The tab view stands here.
constexpr double kLeft = 10, kTop = 100;

class QVTabViewTest : public qvdisplaytest::DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        testsupport::writeFile(resource("tab.wav"), silentWav(300));
        qv::QVAudio& audio = qv::QVAudio::shared();
        savedSfx = audio.isSfxEnabled;
        savedDisabled = audio.temporarilyDisabled;
        audio.isSfxEnabled = true;
        audio.temporarilyDisabled = false;
    }
    void TearDown() override {
        qv::QVAudio& audio = qv::QVAudio::shared();
        for (const auto& s : sounds)
            audio.stopSound(s, true);
        audio.isSfxEnabled = savedSfx;
        audio.temporarilyDisabled = savedDisabled;
        DisplayFixture::TearDown();
    }

    static TablePtr rectStyle(double width, double height) {
        return Table::of({{"shape", "rect"}, {"width", width}, {"height", height}});
    }
    // Tabs of these widths (30 high; the selected look 34 high), each with its own sound.
    TablePtr tabs(const std::vector<double>& widths) {
        TablePtr list = Table::make();
        for (double w : widths) {
            TablePtr sound = Table::of({{"file", "tab.wav"}});
            sounds.push_back(sound);
            list->push(Value(Table::of({{"label", "tab"},
                                        {"defaultStyle", Value(rectStyle(w, 30))},
                                        {"selectedStyle", Value(rectStyle(w, 34))},
                                        {"sound", Value(sound)}})));
        }
        return list;
    }
    // A content callback making a 50 x 40 rectangle per index, except for the indexes in `none`.
    Value contents(std::vector<int> none = {}) {
        return Value([this, none](const Args& a) -> Args {
            int index = int(a[0].asNumber());
            calls.push_back("content " + std::to_string(index));
            for (int n : none)
                if (n == index) return {};
            auto rect = std::make_shared<engine::Rect>(50, 40);
            rect->setName("content " + std::to_string(index));
            return {Value(rect)};
        });
    }
    TablePtr callbacks() {
        auto record = [this](const std::string& what) {
            return Value([this, what](const Args& a) {
                EXPECT_TRUE(a[0].asObjectOf<qv::TabView>());
                auto content = a[1].asObjectOf<engine::DisplayObject>();
                calls.push_back(what + " " + content->name() + (content->parent() ? " shown" : " gone"));
                return Args{};
            });
        };
        return Table::of({{"onInsert", record("insert")}, {"onRemove", record("remove")}});
    }
    TabViewPtr make(TablePtr params) {
        TabViewPtr view = QVTabView::new_(params);
        view->setPosition(kLeft, kTop);
        return view;
    }
    TablePtr standard(int initial = 1) {
        return Table::of({{"buttons", Value(tabs({80, 90, 100}))},
                          {"buttonOffset", Value(Table::of({{"x", 10}}))},
                          {"contentViewParams", Value(Table::of({{"x", 0}, {"y", 50}}))},
                          {"initialContentIndex", initial},
                          {"contentCallback", contents()},
                          {"callbacks", Value(callbacks())}});
    }

    // The sounds now playing, by tab index.
    std::vector<int> playing() const {
        std::vector<int> out;
        qv::QVAudio& audio = qv::QVAudio::shared();
        for (std::size_t i = 0; i < sounds.size(); ++i)
            for (int c = 1; c <= engine::Audio::current().totalChannels(); ++c)
                if (audio.channelOwner(c) == sounds[i]) {
                    out.push_back(int(i) + 1);
                    break;
                }
        return out;
    }
    void release(const qv::TabView& view, int tab) {
        engine::Bounds b = view.buttons[std::size_t(tab) - 1]->contentBounds();
        double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
        testsupport::touchAt(runtime, x, y);
    }
    static std::string selected(const qv::TabView& view) {
        std::string out;
        for (std::size_t i = 0; i < view.buttons.size(); ++i)
            if (view.buttons[i]->currentState() == Value(true)) out += std::to_string(i + 1);
        return out;
    }
    static int frontTab(const qv::TabView& view) {
        auto top = view.buttonView->child(view.buttonView->numChildren());
        for (std::size_t i = 0; i < view.buttons.size(); ++i)
            if (view.buttons[i] == top) return int(i) + 1;
        return 0;
    }

    std::vector<TablePtr> sounds;
    std::vector<std::string> calls;
    bool savedSfx = true, savedDisabled = false;
};

TEST_F(QVTabViewTest, TabsStandOneAfterAnotherByTheirSizes) {
    TabViewPtr row = make(standard());
    std::vector<double> xs;
    for (const auto& tab : row->buttons)
        xs.push_back(tab->x());
    EXPECT_EQ(xs, (std::vector<double>{0, 90, 190}));
    // Anchored at their top-left corners.
    EXPECT_DOUBLE_EQ(row->buttons[1]->contentBounds().xMin, kLeft + 90);
    EXPECT_DOUBLE_EQ(row->buttons[1]->contentBounds().yMin, kTop);

    TablePtr vertical = standard();
    vertical->set("buttonViewParams", Value(Table::of({{"orientation", "vertical"}})));
    TabViewPtr column = make(vertical);
    std::vector<double> ys;
    for (const auto& tab : column->buttons) {
        EXPECT_DOUBLE_EQ(tab->x(), 10.0 * double(ys.size()));
        ys.push_back(tab->y());
    }
    EXPECT_EQ(ys, (std::vector<double>{0, 34, 68})) << "each tab is as high as its taller look";
}

TEST_F(QVTabViewTest, BuildingShowsTheInitialTabAndContentWithoutSound) {
    TablePtr params = standard(2);
    TabViewPtr view = make(params);
    EXPECT_EQ(selected(*view), "2");
    EXPECT_EQ(frontTab(*view), 2);
    ASSERT_TRUE(view->getContent());
    EXPECT_EQ(view->getContent()->name(), "content 2");
    EXPECT_EQ(calls, (std::vector<std::string>{"content 2", "insert content 2 shown"}));
    EXPECT_TRUE(playing().empty()) << "no sound plays while building";
    // The content stands at the content area's origin, anchored at its top-left corner.
    EXPECT_DOUBLE_EQ(view->getContent()->contentBounds().xMin, kLeft);
    EXPECT_DOUBLE_EQ(view->getContent()->contentBounds().yMin, kTop + 50);
    // The caller's record gained the defaults.
    EXPECT_EQ(params->get("buttonViewParams").asTable()->get("orientation"), Value("horizontal"));
    EXPECT_EQ(params->get("ignoreReferencePoint"), Value(false));
}

TEST_F(QVTabViewTest, ReleasingAnotherTabSwitchesInOrder) {
    TabViewPtr view = make(standard(2));
    calls.clear();
    release(*view, 3);
    EXPECT_EQ(playing(), (std::vector<int>{3}));
    EXPECT_EQ(calls,
              (std::vector<std::string>{"content 3", "remove content 2 shown", "insert content 3 shown"}));
    EXPECT_EQ(selected(*view), "3");
    EXPECT_EQ(frontTab(*view), 3);
    EXPECT_EQ(view->getContent()->name(), "content 3");
    EXPECT_EQ(view->contentView->numChildren(), 1) << "the old content left the display";

    calls.clear();
    release(*view, 3);
    EXPECT_TRUE(calls.empty()) << "the selected tab has no release handler";
}

TEST_F(QVTabViewTest, NoContentForATabKeepsEverything) {
    TablePtr params = standard(1);
    params->set("contentCallback", contents({2}));
    TabViewPtr view = make(params);
    calls.clear();
    release(*view, 2);
    EXPECT_EQ(playing(), (std::vector<int>{2})) << "the sound still plays";
    EXPECT_EQ(calls, (std::vector<std::string>{"content 2"}));
    EXPECT_EQ(selected(*view), "1");
    EXPECT_EQ(view->getContent()->name(), "content 1");
}

TEST_F(QVTabViewTest, WithoutContentCallbackOnlyTheSoundPlays) {
    TablePtr params = standard(1);
    params->remove("contentCallback");
    TabViewPtr view = make(params);
    EXPECT_FALSE(view->getContent());
    EXPECT_EQ(selected(*view), "1") << "the initial tab still shows its selected look";
    release(*view, 3);
    EXPECT_EQ(playing(), (std::vector<int>{3}));
    EXPECT_EQ(selected(*view), "1");
    EXPECT_FALSE(view->getContent());
    EXPECT_TRUE(calls.empty());
}

TEST_F(QVTabViewTest, SelectButtonChangesOnlyTheLooks) {
    TabViewPtr view = make(standard(3));
    calls.clear();
    view->selectButton(1);
    EXPECT_EQ(selected(*view), "1");
    EXPECT_EQ(frontTab(*view), 1);
    EXPECT_EQ(view->getContent()->name(), "content 3");
    EXPECT_TRUE(calls.empty());

    view->removeTabViewContent();
    EXPECT_EQ(calls, (std::vector<std::string>{"remove content 3 shown"}));
    EXPECT_FALSE(view->getContent());
    view->removeTabViewContent();
    EXPECT_EQ(calls.size(), 1u) << "nothing to remove twice";
}

TEST_F(QVTabViewTest, ContentsKeepTheirAnchorWhenAsked) {
    TablePtr params = standard(1);
    params->set("ignoreReferencePoint", true);
    TabViewPtr view = make(params);
    const auto& content = view->getContent();
    EXPECT_DOUBLE_EQ(content->anchorX(), 0.5);
    EXPECT_DOUBLE_EQ(content->x(), 0);
    EXPECT_DOUBLE_EQ(content->contentBounds().xMin, kLeft - 25);
}

TEST_F(QVTabViewTest, LayersFollowTheirChildPositions) {
    TablePtr params = standard(1);
    params->set(
        "contentViewParams",
        Value(Table::of({{"zIndex", 2},
                         {"backgroundImage",
                          Value(Table::of({{"name", "tile30.png"}, {"width", 30}, {"height", 30}}))}})));
    params->set("buttonViewParams", Value(Table::of({{"zIndex", 1}})));
    TabViewPtr view = make(params);
    EXPECT_EQ(view->child(1), view->buttonView);
    EXPECT_EQ(view->child(2), view->contentView);
    auto background = view->contentView->child(1);
    ASSERT_TRUE(background);
    EXPECT_DOUBLE_EQ(background->contentBounds().xMin, kLeft);
    EXPECT_DOUBLE_EQ(background->contentBounds().yMin, kTop);
    EXPECT_EQ(view->contentView->child(2), view->getContent());

    TabViewPtr plain = make(standard(1));
    EXPECT_EQ(plain->child(1), plain->contentView) << "by default the tabs lie above the content";
    EXPECT_EQ(plain->child(2), plain->buttonView);
}

TEST_F(QVTabViewTest, FurtherLookOptionsCannotReplaceTheReleaseHandler) {
    TablePtr params = standard(1);
    TablePtr first = params->get("buttons").asTable()->get(2).asTable();
    first->set("defaultParams", Value(Table::of({{"onRelease", Value([this](const Args&) {
                                                      calls.push_back("further release");
                                                      return Args{};
                                                  })},
                                                 {"id", "tab two"}})));
    TabViewPtr view = make(params);
    calls.clear();
    release(*view, 2);
    EXPECT_EQ(calls.front(), "content 2");
    EXPECT_EQ(selected(*view), "2");
    EXPECT_EQ(view->buttons[1]->buttons()[0]->id(), "tab two") << "other further options apply";
}

} // namespace
