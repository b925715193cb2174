#include "game/content/InitScene.h"

#include "engine/audio/Audio.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Widgets.h"
#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn.h"
#include "game/baglanti/Qorn_Backend.h"
#include "game/root/SignInManager.h"
#include "game/root/SignSahneAyarlari.h"

namespace {

struct Builder {
    vl::Scene& scene;
    vl::Entity& canvas;

    vl::Entity& panel(const char* name, bool visible) {
        vl::Entity& e = scene.createEntity(name, &canvas);
        e.add<vl::ui::Rect>();
        e.setActive(visible);
        return e;
    }
    vl::Ref<vl::ui::Label> label(vl::Entity& parent, const char* name, std::string text = {}) {
        vl::Entity& e = scene.createEntity(name, &parent);
        e.add<vl::ui::Rect>();
        auto& l = e.add<vl::ui::Label>();
        l.text = std::move(text);
        return vl::refTo(&l);
    }
    vl::Ref<vl::ui::Button> button(vl::Entity& parent, const char* name, const char* caption) {
        vl::Entity& e = scene.createEntity(name, &parent);
        e.add<vl::ui::Rect>();
        e.add<vl::ui::Image>();
        auto& b = e.add<vl::ui::Button>();
        label(e, "Text", caption);
        return vl::refTo(&b);
    }
    vl::Ref<vl::ui::TextField> field(vl::Entity& parent, const char* name, const char* placeholder) {
        vl::Entity& e = scene.createEntity(name, &parent);
        e.add<vl::ui::Rect>();
        auto& f = e.add<vl::ui::TextField>();
        f.placeholder = placeholder;
        return vl::refTo(&f);
    }
};

} // namespace

void InitScene::Build(vl::Scene& scene) {
    vl::World& world = scene.world();

    vl::Entity& holder = scene.createEntity("Qorn");
    auto& record = holder.add<PlayerInfos>();
    auto& gateway = holder.add<Qorn_Backend>();
    gateway.playerInfos = &record;
    auto& q = holder.add<Qorn>();
    q.PI = &record;
    q.OF = &gateway;

    vl::Entity& canvas = scene.createEntity("Canvas");
    canvas.add<vl::ui::Surface>();
    Builder b{scene, canvas};
    auto& g = gateway;

    // The intro video plays on its own panel; the background layer takes it after the skip.
    vl::Entity& background = b.panel("VideoBackground", true);
    vl::Entity& intro = b.panel("IntroPanel", true);
    auto& video = intro.add<vl::VideoPlayer>();
    video.setClip("IntroVideo");
    vl::Entity& skip = b.button(intro, "SkipButton", "Skip").get()->entity();

    vl::Entity& noInternet = b.panel("NoInternetPanel", false);
    b.label(noInternet, "Title", "No internet connection");
    g.NoInternetStatusText = b.label(noInternet, "Status");
    g.checkAgainButton = b.button(noInternet, "CheckAgainButton", "Check again");
    g.noInternetPanel = vl::refTo(&noInternet);

    vl::Entity& choices = b.panel("SelectLoginTypePanel", false);
    g.guestButton = b.button(choices, "GuestButton", "Play as guest");
    g.loginEmailButton = b.button(choices, "LoginEmailButton", "Sign in with e-mail");
    g.registerButton = b.button(choices, "RegisterButton", "Register");
    g.selectLoginTypePanel = vl::refTo(&choices);

    vl::Entity& guest = b.panel("EnterGuestPanel", false);
    g.guestNameInputField = b.field(guest, "GuestNameInput", "Player name");
    g.EnterGuestStatusText = b.label(guest, "Status");
    g.loginGuestButton = b.button(guest, "LoginGuestButton", "Play");
    g.enterGuestPanel = vl::refTo(&guest);

    vl::Entity& login = b.panel("LoginEmailPanel", false);
    g.LoginEmailInputField = b.field(login, "EmailInput", "E-mail");
    g.LoginPasswordInputField = b.field(login, "PasswordInput", "Password");
    g.LoginEmailStatusText = b.label(login, "Status");
    g.sendLoginInfoButton = b.button(login, "SendLoginInfoButton", "Sign in");
    g.PasswordResetButton = b.button(login, "PasswordResetButton", "Forgot password?");
    g.loginEmailPanel = vl::refTo(&login);

    vl::Entity& reg = b.panel("RegisterPanel", false);
    g.playerNameInputField = b.field(reg, "PlayerNameInput", "Player name");
    g.RegisterEmailInputField = b.field(reg, "EmailInput", "E-mail");
    g.RegisterPasswordInputField = b.field(reg, "PasswordInput", "Password");
    g.RegisterPasswordRepeatInputField = b.field(reg, "PasswordRepeatInput", "Repeat password");
    g.RegisterStatusText = b.label(reg, "Status");
    g.sendRegisterInfoButton = b.button(reg, "SendRegisterInfoButton", "Register");
    g.registerPanel = vl::refTo(&reg);

    vl::Entity& welcome = b.panel("WelcomePanel", false);
    g.PlayerNameShowerWellcomePanel = b.label(welcome, "PlayerName");
    g.WelcomeStatusText = b.label(welcome, "Status");
    g.startGameButton = b.button(welcome, "StartGameButton", "Start");
    g.signOutButton = b.button(welcome, "SignOutButton", "Sign out");
    // One button serves both link references.
    g.LinkAccountPanelButton = b.button(welcome, "LinkAccountButton", "Link account");
    g.LinkYourAccountButton = g.LinkAccountPanelButton;
    g.deleteAccountButton = b.button(welcome, "DeleteAccountButton", "Delete account");
    g.welcomePanel = vl::refTo(&welcome);

    vl::Entity& link = b.panel("LinkAccountPanel", false);
    g.LinkingPlayerName = b.label(link, "PlayerName");
    g.LinkAccountEmail = b.field(link, "EmailInput", "E-mail");
    g.LinkAccountPassword = b.field(link, "PasswordInput", "Password");
    g.LinkAccountPasswordRepeat = b.field(link, "PasswordRepeatInput", "Repeat password");
    g.LinkAccountStatusText = b.label(link, "Status");
    g.LinkAccountNowButton = b.button(link, "LinkAccountNowButton", "Link");
    g.LinkAccountPanel = vl::refTo(&link);

    vl::Entity& reset = b.panel("PasswordResetPanel", false);
    g.ResetPasswordEmail = b.field(reset, "EmailInput", "E-mail");
    g.PasswordResetStatusText = b.label(reset, "Status");
    g.SendResetPasswordButton = b.button(reset, "SendResetPasswordButton", "Send reset e-mail");
    g.PasswordResetPanel = vl::refTo(&reset);

    vl::Entity& starting = b.panel("StartingGamePanel", false);
    b.label(starting, "Text", "Starting...");
    g.StartingGamePanel = vl::refTo(&starting);
    vl::Entity& loading = b.panel("LoadingPanel", true);
    b.label(loading, "Text", "Loading...");
    g.LoadingPanel = vl::refTo(&loading);

    vl::Entity& music = scene.createEntity("Music");
    auto& sound = music.add<vl::Sound>();
    sound.clip = vl::Audio::of(world).clip("SignInMusic");
    sound.loop = true;

    vl::Entity& manager = scene.createEntity("SignInManager");
    auto& sign = manager.add<SignInManager>();
    sign.initMusic = vl::refTo(&sound);
    sign.VP = vl::refTo(&video);
    sign.IntroPanel = vl::refTo(&intro);
    sign.VideoArkayaGitsin = vl::refTo(&background);
    sign.SkipButton = vl::refTo(&skip);
    if (auto* skipButton = skip.get<vl::ui::Button>())
        skipButton->clicked.subscribe([&sign] { sign.Skip(); });
    manager.add<SignSahneAyarlari>().MuzikSesleri.push_back(vl::refTo(&sound));
}
