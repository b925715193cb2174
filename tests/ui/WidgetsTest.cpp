/*
 * Drives buttons, toggles, sliders, text fields and other widgets through the router, mostly with
 * direct pointer calls, and checks which one reacts and what it reports. The fixture stops the
 * router from reading input devices, so the keyboard test has to switch that on itself. Handlers
 * append to local lists or counters, which makes the order of events and the absence of unwanted
 * ones visible. Later tests cover changes within a frame, canvas sort order and references inside
 * copied widgets.
 */
#include "engine/input/Input.h"
#include "tests/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

using Widgets = test::UiFixture;

TEST_F(Widgets, PointerGoesToTheTopmostWidgetThroughOverlaps) {
    auto& back = widget<ui::Button>("Back", {200, 200}, {200, 200});
    // Front covers 200 to 300 on both axes and Back covers 100 to 300, so (250, 250) lies in both
    // and (120, 120) only in Back.
    auto& front = widget<ui::Button>("Front", {250, 250}, {100, 100}); // drawn later: on top
    std::vector<std::string> clicks;
    back.clicked.subscribe([&] { clicks.push_back("back"); });
    front.clicked.subscribe([&] { clicks.push_back("front"); });
    click({250, 250}); // both: the front one
    click({120, 120}); // back only
    click({700, 500}); // nothing
    EXPECT_EQ(clicks, (std::vector<std::string>{"front", "back"}));

    // a group that does not block the pointer lets it through to the one below
    auto& g = front.entity().add<ui::Group>();
    g.blocksPointer = false;
    click({250, 250});
    EXPECT_EQ(clicks.back(), "back");

    // a blocking but non-interactable group swallows the click without firing
    g.blocksPointer = true;
    g.interactable = false;
    clicks.clear();
    click({250, 250});
    EXPECT_TRUE(clicks.empty());
    // The button shows its disabled colour although only its group was switched off, not the
    // button itself.
    EXPECT_EQ(front.targetColor(), front.colors.disabled);
}

TEST_F(Widgets, DisabledCanvasGroupShieldsItsWholeSubtree) {
    auto& panel = w.world.createEntity("Panel", canvasEntity);
    auto& pr = panel.add<ui::Rect>();
    pr.setAnchors({0, 0}, {1, 1});
    pr.setSizeOffset({0, 0});
    auto& group = panel.add<ui::Group>();
    auto& inside = widget<ui::Button>("Inside", {100, 100}, {50, 50}, &panel);
    // widget() leaves the anchors alone when it is given a parent, so they are pinned to the
    // bottom-left here to make (100, 100) mean the same point as for Under.
    inside.entity().get<ui::Rect>()->setAnchors({0, 0}, {0, 0});
    inside.entity().get<ui::Rect>()->setAnchoredPosition({100, 100});
    auto& under = widget<ui::Button>("Under", {100, 100}, {80, 80});
    // Under was created after the panel and would be drawn over it, taking the first click from
    // Inside.
    under.transform().setSiblingIndex(0); // drawn first, below the panel
    int insideClicks = 0, underClicks = 0;
    inside.clicked.subscribe([&] { ++insideClicks; });
    under.clicked.subscribe([&] { ++underClicks; });

    click({100, 100});
    EXPECT_EQ(insideClicks, 1);
    group.interactable = false;
    // Both flags are needed: a group that is only non-interactable would still swallow the click,
    // as the test above shows.
    group.blocksPointer = false; // a hidden panel: neither reacts nor blocks
    click({100, 100});
    EXPECT_EQ(insideClicks, 1);
    EXPECT_EQ(underClicks, 1);
    inside.click(); // programmatic clicks respect the group too
    EXPECT_EQ(insideClicks, 1);
}

TEST_F(Widgets, DragFollowsTheWidgetThatGotTheDown) {
    auto& wheel = widget<ui::PointerCallbacks>("Wheel", {100, 100}, {100, 100});
    widget<ui::Image>("Other", {400, 100}, {100, 100});
    std::vector<std::string> seen;
    using T = ui::PointerEventType;
    // Only the first entry spells out std::pair; the list's element type is deduced from it and
    // the braced entries convert to it.
    for (auto [type, name] : {std::pair{T::Down, "down"},
                              {T::BeginDrag, "begin"},
                              {T::Drag, "drag"},
                              {T::EndDrag, "end"},
                              {T::Up, "up"},
                              {T::Click, "click"}})
        wheel.on(type).subscribe([&seen, n = std::string(name)](const ui::PointerEvent& e) {
            seen.push_back(n + "@" + std::to_string(static_cast<int>(e.position.x)));
        });
    router.pointerDown(7, {100, 100});
    router.pointerMove(7, {102, 100}); // under the drag threshold
    // This move crosses the threshold and raises two events, begin and then drag, both at the new
    // position and not at that of the press.
    router.pointerMove(7, {300, 100});
    router.pointerMove(7, {400, 100}); // over another widget: still ours
    // The release goes to the wheel although the pointer is over Other. Up comes before the end of
    // the drag, and no click follows a drag.
    router.pointerUp(7, {400, 100});
    EXPECT_EQ(seen, (std::vector<std::string>{"down@100", "begin@300", "drag@300", "drag@400", "up@400",
                                              "end@400"}));

    // a tap: down, up and click, no drag
    seen.clear();
    click({90, 90});
    EXPECT_EQ(seen, (std::vector<std::string>{"down@90", "up@90", "click@90"}));
}

TEST_F(Widgets, SceneBoundActionsFireAfterCodeHandlers) {
    struct Counter : Component {
        int hits = 0;
        int last = 0;
        void onCreated() override {
            // The handler is registered under the name that the bindings below use. std::get
            // throws if the argument holds another type, so each binding to it has to pass an int.
            handle("Hit", [this](const ActionArg& a) {
                ++hits;
                last = std::get<int>(a);
            });
        }
    };
    auto& target = w.world.createEntity("Target");
    auto& counter = target.add<Counter>();
    auto& b = widget<ui::Button>("B", {50, 50}, {20, 20});
    b.clickActions.add(target.ref(), "Hit", 7);
    auto& trig = widget<ui::PointerCallbacks>("T", {150, 50}, {20, 20});
    trig.actions(ui::PointerEventType::Down).add(target.ref(), "Hit", 9);
    b.click();
    EXPECT_EQ(counter.hits, 1);
    // Actions bound to Down run at the press itself, so no release is needed.
    router.pointerDown(1, {150, 50});
    EXPECT_EQ(counter.last, 9);
}

TEST_F(Widgets, SliderSetWithoutFiringAndKeepsItsValueWhileHidden) {
    auto& s = widget<ui::Slider>("Volume", {400, 300}, {200, 20});
    s.setRange(0, 10);
    std::vector<float> fired;
    s.changed.subscribe([&](float v) { fired.push_back(v); });
    s.setValueSilently(4);
    EXPECT_EQ(s.value(), 4);
    EXPECT_TRUE(fired.empty());
    s.setValue(12); // clamped
    EXPECT_EQ(s.value(), 10);
    s.setValue(10); // unchanged: nothing raised
    // The list holds one entry: the silent 4 is not reported, 12 is reported as the clamped 10,
    // and setting 10 again changes nothing.
    EXPECT_EQ(fired, (std::vector<float>{10}));
    s.entity().setActive(false);
    w.tick();
    // Hiding the slider for a frame and showing it again must not reset its value.
    s.entity().setActive(true);
    EXPECT_EQ(s.value(), 10);
    s.setWholeNumbers(true);
    s.setValue(2.6f);
    EXPECT_EQ(s.value(), 3);
    // pressing at a quarter of its width
    router.pointerDown(-1, {350, 300});
    EXPECT_EQ(s.value(), 3); // 2.5, rounded away from zero
    // The slider spans x from 300 to 500, so 350 is a quarter, or 2.5 of 10. The normalized value
    // follows the rounded 3 and is therefore 0.3, not 0.25.
    EXPECT_NEAR(s.normalizedValue(), 0.3f, 1e-4f);
}

TEST_F(Widgets, TogglesInAGroupKeepOneOn) {
    auto& groupE = w.world.createEntity("Tabs", canvasEntity);
    auto& group = groupE.add<ui::ToggleSet>();
    auto& a = widget<ui::Toggle>("A", {50, 50}, {20, 20});
    auto& b = widget<ui::Toggle>("B", {100, 50}, {20, 20});
    a.setGroup(&group);
    b.setGroup(&group);
    std::vector<std::string> changes;
    a.changed.subscribe([&](bool on) { changes.push_back(std::string("a") + (on ? "+" : "-")); });
    b.changed.subscribe([&](bool on) { changes.push_back(std::string("b") + (on ? "+" : "-")); });
    a.setIsOn(true);
    // Turning b on makes the group turn a off, and a reports that before b reports its own change.
    b.setIsOn(true);
    EXPECT_FALSE(a.isOn());
    b.setIsOn(false); // the last one on stays on
    EXPECT_TRUE(b.isOn());
    click({50, 50});
    EXPECT_TRUE(a.isOn());
    // The refused attempt to turn b off leaves no entry. The final "b-" and "a+" come from the
    // click on a.
    EXPECT_EQ(changes, (std::vector<std::string>{"a+", "a-", "b+", "b-", "a+"}));
    // The silent setter bypasses the rule that one toggle stays on, so the group can end up with
    // none, and it reports nothing.
    a.setOnSilently(false);
    EXPECT_FALSE(group.anyOn());
    EXPECT_EQ(changes.size(), 5u);
}

TEST_F(Widgets, DropdownAndTextField) {
    auto& d = widget<ui::Dropdown>("Quality", {50, 50}, {20, 20});
    d.addOptions({"Low", "Medium", "High"});
    std::vector<int> picked;
    d.changed.subscribe([&](int v) { picked.push_back(v); });
    d.setValueSilently(2);
    EXPECT_EQ(d.captionText(), "High");
    // Clamps to the last index, 2, which is already the value, so only the later 0 is reported.
    d.setValue(9);
    EXPECT_EQ(d.value(), 2); // clamped, unchanged
    d.setValue(0);
    EXPECT_EQ(picked, (std::vector<int>{0}));

    auto& f = widget<ui::TextField>("Name", {150, 50}, {20, 20});
    f.setCharacterLimit(5);
    std::vector<std::string> ended;
    f.editEnded.subscribe([&](const std::string& s) { ended.push_back(s); });
    f.setText("Ayşegül"); // characters, not bytes
    // The limit of 5 counts "ş" as one character although it takes two bytes in UTF-8, so this
    // text is 6 bytes long.
    EXPECT_EQ(f.text(), "Ayşeg");
    f.setText("");
    f.type("abc"); // not focused: ignored
    EXPECT_EQ(f.text(), "");
    click({150, 50});
    EXPECT_TRUE(f.focused());
    f.type("abcdefg");
    // The limit holds for typed text as well: the first five characters stay and the rest are
    // dropped.
    EXPECT_EQ(f.text(), "abcde");
    f.endEdit();
    // Setting the text from code does not count as an edit; the one entry comes from endEdit().
    EXPECT_EQ(ended, (std::vector<std::string>{"abcde"}));
}

TEST_F(Widgets, ImageFillAndLabelText) {
    auto& img = widget<ui::Image>("Bar", {50, 50}, {20, 20});
    img.setFillAmount(1.4f);
    EXPECT_EQ(img.fillAmount(), 1);
    img.setFillAmount(0.25f);
    EXPECT_EQ(img.fillAmount(), 0.25f);
    auto& e = w.world.createEntity("Text", canvasEntity);
    auto& label = e.add<ui::Label>();
    label.text = "<color=#00FF00>GO</color>!";
    EXPECT_EQ(label.plainText(), "GO!");
    label.markup = false;
    // With markup off the tags are ordinary characters, so the plain text is the whole source
    // text.
    EXPECT_EQ(label.plainText(), label.text);
}

TEST_F(Widgets, KeyframeClipsPlayByName) {
    auto& e = w.world.createEntity("Panel", canvasEntity);
    e.add<ui::Rect>();
    auto& g = e.add<ui::Group>();
    auto& player = e.add<ui::KeyframePlayer>();
    // The alpha curve rises from 0 to 1 and the scale from 0.5 to 1, both over the clip's 0.5 s.
    player.addClip({"fadeIn",
                    0.5f,
                    false,
                    {{"alpha", Curve::linear(0, 0, 0.5f, 1)}, {"scale", Curve::linear(0, 0.5f, 0.5f, 1)}}});
    EXPECT_FALSE(player.play("missing"));
    EXPECT_TRUE(player.play("fadeIn"));
    // Starting the clip applies its first values at once, before a tick.
    EXPECT_EQ(g.alpha(), 0);
    EXPECT_TRUE(player.isPlaying("fadeIn"));
    w.tick(0.25f);
    EXPECT_NEAR(g.alpha(), 0.5f, 1e-4f);
    // The total is 0.55 s, past the clip's end, so it stops and leaves the final values in place.
    w.tick(0.3f);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(g.alpha(), 1);
    EXPECT_NEAR(e.transform().localScale().x, 1, 1e-5f);
}

} // namespace
} // namespace vl

namespace vl {
namespace {

using Routing = test::UiFixture;

TEST_F(Routing, ChangesWithinAFrameAreSeenAtOnce) {
    auto& a = widget<ui::Button>("A", {100, 100}, {50, 50});
    int aClicks = 0, bClicks = 0;
    a.clicked.subscribe([&] { ++aClicks; });
    click({100, 100});
    // Hit testing must look at the current state of the widgets and not at what was there at the
    // last tick, since no tick runs in this test.
    a.entity().setActive(false); // hidden: no longer hit, no frame needed
    click({100, 100});
    EXPECT_EQ(aClicks, 1);
    a.entity().setActive(true);
    // The reference a dangles from here on. The new button takes the same place, and the click has
    // to find it and not the destroyed one.
    w.world.destroyImmediate(a.entity());
    auto& b = widget<ui::Button>("B", {100, 100}, {50, 50});
    b.clicked.subscribe([&] { ++bClicks; });
    click({100, 100});
    EXPECT_EQ(bClicks, 1);
    // -1 is the pointer that the fixture's click() uses, last seen over B.
    EXPECT_TRUE(router.isPointerOverUi(-1));
}

} // namespace
} // namespace vl

namespace vl {
namespace {

using Canvases = test::UiFixture;

TEST_F(Canvases, HigherSortOrderIsOnTopAndHoverEntersAndExits) {
    auto& popupCanvas = w.world.createEntity("Popup");
    popupCanvas.add<ui::Surface>().sortOrder = 10;
    // With a parent given, the anchors keep their default, so position (0, 0) is the middle of the
    // popup canvas and the dialog covers x from 300 to 500.
    auto& popup = widget<ui::PointerCallbacks>("Dialog", {0, 0}, {200, 200}, &popupCanvas);
    // the main canvas was made first and later widgets there still sit under the popup canvas
    auto& menu = widget<ui::Button>("Menu", {400, 300}, {300, 300});
    std::vector<std::string> seen;
    using T = ui::PointerEventType;
    for (auto [type, name] : {std::pair{T::Enter, "enter"}, {T::Exit, "exit"}, {T::Click, "click"}})
        popup.on(type).subscribe(
            [&seen, n = std::string(name)](const ui::PointerEvent&) { seen.push_back(n); });
    int menuClicks = 0;
    menu.clicked.subscribe([&] { ++menuClicks; });
    router.pointerMove(-1, {400, 300}); // the popup is centred on the screen
    click({400, 300});
    // x = 280 is left of the dialog's edge at 300 but inside the menu, which spans 250 to 550.
    router.pointerMove(-1, {280, 300}); // off the popup, still over the menu
    click({280, 300});
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "click", "exit"}));
    // The click at (400, 300) was the dialog's alone; only the one at (280, 300) reached the menu.
    EXPECT_EQ(menuClicks, 1);
    EXPECT_TRUE(menu.isHovered());
    // Puts the popup canvas below the main one. The new order counts for the very next click,
    // without a tick.
    popupCanvas.get<ui::Surface>()->sortOrder = -1;
    click({400, 300});
    EXPECT_EQ(menuClicks, 2);
}

} // namespace
} // namespace vl

namespace vl {
namespace {

using Copies = test::UiFixture;

TEST_F(Copies, CopiedWidgetsPointAtTheirCopiedParts) {
    auto& row = w.world.createEntity("Row", canvasEntity);
    row.add<ui::Rect>();
    auto& group = row.add<ui::ToggleSet>();
    group.allowSwitchOff = true;
    auto& tog = widget<ui::Toggle>("Tab", {10, 10}, {10, 10}, &row);
    tog.setGroup(&group);
    auto& icon = w.world.createEntity("Icon", &tog.entity());
    auto& iconImage = icon.add<ui::Image>();
    tog.setTargetGraphic(&iconImage);

    // Copying a subtree has to redirect the references between its own parts, here from toggle to
    // group and from toggle to icon, to the matching parts of the copy.
    auto& copy = w.world.copy(row);
    auto* copiedGroup = copy.get<ui::ToggleSet>();
    auto* copiedToggle = copy.findInChildren<ui::Toggle>();
    ASSERT_NE(copiedToggle, nullptr);
    EXPECT_EQ(copiedToggle->group(), copiedGroup);
    // The copied toggle is listed in the copied group only, and the original group has not gained
    // a member.
    EXPECT_EQ(copiedGroup->toggles(), (std::vector<ui::Toggle*>{copiedToggle}));
    EXPECT_EQ(group.toggles(), (std::vector<ui::Toggle*>{&tog}));
    EXPECT_NE(copiedToggle->targetGraphic(), &iconImage);
    EXPECT_EQ(copiedToggle->targetGraphic()->entity().name(), "Icon");

    // a button wired to its own row calls the copied row
    auto& button = widget<ui::Button>("Close", {30, 10}, {10, 10}, &row);
    button.clickActions.add(row.ref(), "Close");
    button.clickActions.add(canvasEntity->ref(), "Refresh"); // outside the copy: kept
    // The row is copied again because the first copy was made before the button existed.
    auto& copy2 = w.world.copy(row);
    auto* copiedButton = copy2.findInChildren<ui::Button>();
    ASSERT_NE(copiedButton, nullptr);
    // The binding to the row itself now points at the new row, while the one to the canvas, which
    // was not copied, still has its old target.
    EXPECT_EQ(copiedButton->clickActions.bindings()[0].target.get(), &copy2);
    EXPECT_EQ(copiedButton->clickActions.bindings()[1].target.get(), canvasEntity);
}

} // namespace
} // namespace vl

namespace vl {
namespace {

using Widgets = test::UiFixture;

// The keyboard's text input reaches the one focused field, in order with its erasures; the
// field's labels show the text (masked for a password, with a caret) or the placeholder.
TEST_F(Widgets, TypedTextGoesToTheFocusedFieldAndItsLabels) {
    // The fixture turns this off; without it the typed text would not reach the fields during a
    // tick.
    router.readsInputDevices = true;
    auto& keyboard = Input::of(w.world).keyboard();
    auto& name = widget<ui::TextField>("Name", {150, 50}, {100, 20});
    auto& pass = widget<ui::TextField>("Password", {150, 100}, {100, 20});
    widget<ui::Image>("Elsewhere", {400, 400}, {50, 50});
    auto& shown = w.world.createEntity("Text", &name.entity()).add<ui::Label>();
    auto& hint = w.world.createEntity("Hint", &name.entity()).add<ui::Label>();
    name.placeholder = "Player name";
    name.textLabel = refTo(&shown);
    name.placeholderLabel = refTo(&hint);
    // The placeholder and label references are plain fields, so the labels are brought up to date
    // explicitly here.
    name.refresh();
    EXPECT_EQ(hint.text, "Player name");
    EXPECT_TRUE(hint.enabled());
    auto& dots = w.world.createEntity("Text", &pass.entity()).add<ui::Label>();
    pass.password = true;
    pass.textLabel = refTo(&dots);

    // Text typed without a focused field is dropped and not kept for later: "lost" does not turn
    // up once Name gets the focus.
    keyboard.typeText("lost"); // nothing focused
    w.tick();
    EXPECT_EQ(name.text(), "");

    click({150, 50});
    keyboard.typeText("Ayşe");
    keyboard.eraseCharacter(); // the whole "e", then a two-byte "ş"
    keyboard.eraseCharacter();
    keyboard.typeText("<b>");
    // One tick applies everything typed since the last one in its original order: "Ayşe" loses two
    // characters to become "Ay", and then "<b>" is added.
    w.tick();
    EXPECT_EQ(name.text(), "Ay<b>");
    EXPECT_EQ(shown.text, "Ay<b>|");
    // The field switches markup off on its label, so that a typed "<b>" is shown as it is and not
    // taken as a tag.
    EXPECT_FALSE(shown.markup);
    EXPECT_FALSE(hint.enabled());

    // focusing another field ends this one's edit; typing goes there only
    std::vector<std::string> ended;
    name.editEnded.subscribe([&](const std::string& s) { ended.push_back(s); });
    click({150, 100});
    EXPECT_FALSE(name.focused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Ay<b>"}));
    // The caret goes as soon as the focus does, without a tick.
    EXPECT_EQ(shown.text, "Ay<b>");
    keyboard.typeText("pw");
    w.tick();
    EXPECT_EQ(pass.text(), "pw");
    // The mask has one bullet per character and then the caret; the field's own text stays
    // readable to code.
    EXPECT_EQ(dots.text, "\u2022\u2022|");
    EXPECT_EQ(name.text(), "Ay<b>");

    // Enter ends the edit; a press elsewhere ends it too
    keyboard.press(Key::Enter);
    w.tick();
    // Released so that the key is not still held during the steps that follow.
    keyboard.release(Key::Enter);
    EXPECT_FALSE(pass.focused());
    EXPECT_EQ(dots.text, "\u2022\u2022");
    click({150, 50});
    EXPECT_TRUE(name.focused());
    // The image there is not a text field, yet pressing it takes the focus away, so the "x" typed
    // next goes nowhere.
    click({400, 400});
    EXPECT_FALSE(name.focused());
    keyboard.typeText("x");
    w.tick();
    EXPECT_EQ(name.text(), "Ay<b>");
}

} // namespace
} // namespace vl
