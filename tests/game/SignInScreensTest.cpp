// The sign-in scene as a player meets it: the mouse and the keyboard go through the input
// devices and the UI's pointer routing, never through the widgets' own calls.
#include "GameClient.h"
#include "engine/input/Input.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>

namespace vl::test {
namespace {

class SignInScreens : public ::testing::Test {
protected:
    SignInScreens() : host_(BackendKind::Embedded, dir_.file("backend"), {}, {}, writeTestRules(dir_)) {}

    // The centre of a widget's rect, in screen pixels.
    static Vec2 centre(const Entity& e) {
        const auto c = e.get<ui::Rect>()->worldCorners();
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    // A left click with the mouse, pressed and released a frame apart.
    void click(const Entity& e) {
        auto& mouse = Input::of(game_->world()).mouse();
        mouse.moveTo(centre(e));
        mouse.press(MouseButton::Left);
        game_->frame();
        mouse.release(MouseButton::Left);
        game_->frame();
    }
    // The gateway's panels that are showing.
    std::vector<std::string> shown() {
        auto& g = game_->gateway();
        std::vector<std::string> names;
        for (const auto* panel : {&g.noInternetPanel, &g.selectLoginTypePanel, &g.enterGuestPanel,
                                  &g.loginEmailPanel, &g.registerPanel, &g.welcomePanel, &g.LoadingPanel,
                                  &g.StartingGamePanel, &g.LinkAccountPanel, &g.PasswordResetPanel})
            if (GameClient::visible(*panel)) names.push_back((*panel)->name());
        return names;
    }

    TempDir dir_;
    BackendHost host_;
    std::unique_ptr<GameClient> game_ = std::make_unique<GameClient>(host_, dir_.file("client"));
};

TEST_F(SignInScreens, AGuestSignsInWithTheMouseAndKeyboardAndStartsTheGame) {
    auto& g = game_->gateway();
    ASSERT_TRUE(game_->waitVisible(g.selectLoginTypePanel));
    EXPECT_EQ(shown(), (std::vector<std::string>{"SelectLoginTypePanel"}));

    click(g.guestButton->entity());
    EXPECT_EQ(shown(), (std::vector<std::string>{"EnterGuestPanel"}));
    auto& field = *g.guestNameInputField;
    ASSERT_TRUE(field.placeholderLabel && field.textLabel);
    EXPECT_EQ(field.placeholderLabel->text, "Player name");
    EXPECT_TRUE(field.placeholderLabel->enabled());

    click(field.entity());
    ASSERT_TRUE(field.focused());
    auto& keyboard = Input::of(game_->world()).keyboard();
    keyboard.typeText("Adx");
    keyboard.eraseCharacter();
    keyboard.typeText("a");
    game_->frame();
    EXPECT_EQ(field.text(), "Ada");
    EXPECT_EQ(field.textLabel->text, "Ada|");
    EXPECT_FALSE(field.placeholderLabel->enabled());

    click(g.loginGuestButton->entity());
    ASSERT_TRUE(game_->waitVisible(g.welcomePanel));
    EXPECT_EQ(shown(), (std::vector<std::string>{"WelcomePanel"}));
    EXPECT_EQ(g.PlayerNameShowerWellcomePanel->text.rfind("Ada#", 0), 0u);
    // a guest's last row holds the link button, the delete button is hidden
    EXPECT_TRUE(g.LinkAccountPanelButton->entity().activeInHierarchy());
    EXPECT_FALSE(g.deleteAccountButton->entity().activeInHierarchy());

    click(g.startGameButton->entity());
    ASSERT_TRUE(game_->until([&] { return game_->world().scenes().activeName() == "Tutorial"; }));
}

} // namespace
} // namespace vl::test
