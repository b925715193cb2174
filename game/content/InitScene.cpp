/*
 * Builds the sign-in scene's entities in code and hands the gateway and the sign-in manager
 * references to the parts they drive. Build creates the holder with its record and gateway first,
 * since the gateway's fields are filled as each panel is made. A Builder makes the widgets; a
 * Column carries the running height of one card from widget to widget, and finish() turns that
 * height into the card's size. The order of creation is also the drawing order, so moving a block
 * changes what covers what. The music and the sign-in manager come last, because they need the
 * video, intro and skip button that already exist.
 */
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

// The scene's look: a dark night-blue screen with a road along its foot, cards for the panels,
// orange for the main action of a panel.
constexpr vl::Color Background{0.055f, 0.07f, 0.11f, 1};
constexpr vl::Color Road{0.11f, 0.12f, 0.14f, 1};
constexpr vl::Color RoadLine{0.85f, 0.86f, 0.8f, 0.55f};
constexpr vl::Color Card{0.12f, 0.145f, 0.21f, 0.97f};
constexpr vl::Color Accent{0.97f, 0.56f, 0.14f, 1};
constexpr vl::Color Secondary{0.25f, 0.3f, 0.4f, 1};
constexpr vl::Color Danger{0.7f, 0.2f, 0.2f, 1};
constexpr vl::Color Text{0.95f, 0.96f, 0.98f, 1};
constexpr vl::Color DarkText{0.08f, 0.08f, 0.1f, 1};
constexpr vl::Color Muted{0.62f, 0.66f, 0.74f, 1};
constexpr vl::Color Field{0.93f, 0.94f, 0.96f, 1};
constexpr vl::Color Placeholder{0.5f, 0.53f, 0.58f, 1};
constexpr vl::Color StatusColor{1, 0.78f, 0.35f, 1};
constexpr vl::Color Dim{0, 0, 0, 0.6f};

// Sizes are in canvas units. The padding is taken off both sides, so a widget in a card is 440 - 2
// * 28 = 384 wide.
constexpr float CardWidth = 440, Padding = 28, Gap = 12;
constexpr float ButtonHeight = 48, FieldHeight = 44, StatusHeight = 22, HeadingHeight = 40;

// Primary takes the accent fill with dark caption text; the other two keep the light text on their
// darker fills.
enum class Style { Primary, Secondary, Danger };

// Makes a rect follow its parent's size. With the anchors on opposite corners the size offset is
// added to the parent's size, so an inset counts twice: {8, 0} gives -16, which leaves a 384 wide
// button a caption area of 368.
void stretch(vl::ui::Rect& r, vl::Vec2 inset = {}) {
    r.setAnchors({0, 0}, {1, 1});
    r.setAnchoredPosition({});
    r.setSizeOffset(-2.0f * inset);
}

// A rect at a parent's top edge, centred, `down` below it.
void atTop(vl::ui::Rect& r, float down, vl::Vec2 size) {
    r.setAnchors({0.5f, 1}, {0.5f, 1});
    r.setPivot({0.5f, 1});
    // The anchor is the top edge and y grows upwards, so a distance down is a negative position.
    r.setAnchoredPosition({0, -down});
    r.setSize(size);
}

// The widgets of a card, stacked from its top; the card's height follows what it holds.
struct Column {
    // A reference to an entity owned by the scene, so copying a Column is cheap and every copy
    // means the same card. The height `y` is copied by value, though: pass the Column by reference
    // while stacking, or the next widget lands on the last one.
    vl::Entity& card;
    float y = Padding;
    float width() const { return CardWidth - 2 * Padding; }
};

// Holds nothing but references to the scene and canvas, so it can be a local of Build while
// everything it makes lives on in the scene.
struct Builder {
    vl::Scene& scene;
    vl::Entity& canvas;

    // Adds the Rect at once, because the layout helpers fetch it with get() and use the result
    // without a check. An entity made straight from the scene must not be given to them.
    vl::Entity& node(const char* name, vl::Entity& parent) {
        vl::Entity& e = scene.createEntity(name, &parent);
        e.add<vl::ui::Rect>();
        return e;
    }
    // Returns the image so that the caller can switch off its pointerTarget. Decoration needs
    // that, or it could take clicks meant for a button.
    vl::ui::Image& image(vl::Entity& e, vl::Color color) {
        auto& i = e.add<vl::ui::Image>();
        i.color = color;
        return i;
    }
    vl::ui::Label& text(vl::Entity& e, std::string content, float size, vl::Color color,
                        vl::ui::TextAlign align = vl::ui::TextAlign::Center) {
        auto& l = e.add<vl::ui::Label>();
        l.text = std::move(content);
        l.fontSize = size;
        l.color = color;
        l.alignment = align;
        return l;
    }
    // A strip across the parent's full width at its foot (edge 0) or top (edge 1), for looks only.
    vl::Entity& band(vl::Entity& parent, const char* name, vl::Color color, float edge, float thickness) {
        vl::Entity& e = node(name, parent);
        image(e, color).pointerTarget = false;
        auto& r = *e.get<vl::ui::Rect>();
        r.setAnchors({0, edge}, {1, edge});
        // The pivot sits on the same edge as the anchors, so the strip grows into the parent and
        // not out of it: edge 1 with thickness 4 covers the top 4 units of a card.
        r.setPivot({0.5f, edge});
        r.setSizeOffset({0, thickness});
        return e;
    }
    // A full-screen panel, shown or hidden by the flow.
    vl::Entity& screen(const char* name, bool visible) {
        vl::Entity& e = node(name, canvas);
        stretch(*e.get<vl::ui::Rect>());
        e.setActive(visible);
        return e;
    }
    // A centred card with its heading; as a panel itself or inside a full-screen one.
    Column card(vl::Entity& e, const char* heading) {
        image(e, Card);
        band(e, "AccentStrip", Accent, 1, 4);
        Column c{e};
        // A heading moves the column on from 28 to 28 + 40 + 12 = 80. With a null heading no
        // entity is made and the first widget starts at 28, as on the loading card.
        if (heading) text(place(c, node("Heading", e), HeadingHeight), heading, 28, Text);
        return c;
    }
    // The card is itself the panel here, so showing or hiding its entity affects the whole of it.
    // Compare overlay(), where the card is a child of the panel.
    Column panel(const char* name, const char* heading, bool visible) {
        vl::Entity& e = node(name, canvas);
        e.setActive(visible);
        return card(e, heading);
    }
    // A card over a dimmed screen that takes the pointer from what lies below.
    Column overlay(vl::Entity& panel, const char* heading) {
        image(panel, Dim);
        return card(node("Card", panel), heading);
    }
    // Call once, after the last widget, since later ones would not be counted. The gap after the
    // last widget is swapped for the bottom padding, so that widget must have used the default
    // gap. The no-internet card ends at y = 28 + 52 + 34 + 34 + 60 = 208 and becomes 208 - 12 + 28
    // = 224 high.
    static void finish(Column& c) {
        const float height = c.y - Gap + Padding;
        auto& r = *c.card.get<vl::ui::Rect>();
        r.setSize({CardWidth, height});
        r.setAnchoredPosition({0, -16}); // a little below the centre, clear of the title
    }
    // Puts the widget at the column's current height and then moves the column past it, so the
    // order of calls is the order on screen, top to bottom. Returns the entity so that calls can
    // be nested.
    vl::Entity& place(Column& c, vl::Entity& e, float height, float gapAfter = Gap) {
        atTop(*e.get<vl::ui::Rect>(), c.y, {c.width(), height});
        c.y += height + gapAfter;
        return e;
    }

    vl::Ref<vl::ui::Label> label(Column& c, const char* name, std::string content = {}, float size = 18,
                                 vl::Color color = Muted, float height = StatusHeight) {
        return vl::refTo(&text(place(c, node(name, c.card), height), std::move(content), size, color));
    }
    // Starts with no text but still takes its 22 unit row, so the widgets below do not move when a
    // message appears.
    vl::Ref<vl::ui::Label> status(Column& c, const char* name) { return label(c, name, {}, 16, StatusColor); }
    // Dresses an entity that already has its Rect and leaves position and size to the caller. The
    // skip button uses this form directly because it stands in a corner and not in a column.
    vl::ui::Button& button(vl::Entity& e, const char* caption, Style style) {
        const vl::Color fill = style == Style::Primary ? Accent : style == Style::Danger ? Danger : Secondary;
        image(e, fill);
        auto& b = e.add<vl::ui::Button>();
        b.colors.highlighted = {0.86f, 0.86f, 0.86f, 1};
        b.colors.pressed = {0.7f, 0.7f, 0.7f, 1};
        vl::Entity& caption_ = node("Text", e);
        stretch(*caption_.get<vl::ui::Rect>(), {8, 0});
        text(caption_, caption, 20, style == Style::Primary ? DarkText : Text);
        return b;
    }
    // The form for cards: makes the entity, gives it the next row and returns a reference for the
    // gateway to keep.
    vl::Ref<vl::ui::Button> button(Column& c, const char* name, const char* caption,
                                   Style style = Style::Secondary) {
        return vl::refTo(&button(place(c, node(name, c.card), ButtonHeight), caption, style));
    }
    // The hint and the typed text are two labels over the same area, both inset by 12 on each side
    // so that they line up.
    vl::Ref<vl::ui::TextField> field(Column& c, const char* name, const char* placeholder,
                                     bool password = false) {
        vl::Entity& e = place(c, node(name, c.card), FieldHeight);
        image(e, Field);
        auto& f = e.add<vl::ui::TextField>();
        f.placeholder = placeholder;
        f.password = password;
        f.colors.highlighted = {0.97f, 0.97f, 0.97f, 1};
        vl::Entity& hint = node("Placeholder", e);
        stretch(*hint.get<vl::ui::Rect>(), {12, 0});
        f.placeholderLabel = vl::refTo(&text(hint, {}, 19, Placeholder, vl::ui::TextAlign::Left));
        vl::Entity& typed = node("Text", e);
        stretch(*typed.get<vl::ui::Rect>(), {12, 0});
        f.textLabel = vl::refTo(&text(typed, {}, 19, DarkText, vl::ui::TextAlign::Left));
        // Must follow the two label assignments above, so that the refresh finds both labels and
        // the placeholder in place.
        f.refresh();
        return vl::refTo(&f);
    }

    // The e-mail, password and repeated password of a new e-mail sign-in.
    void newCredentials(Column& c, vl::Ref<vl::ui::TextField>& email, vl::Ref<vl::ui::TextField>& password,
                        vl::Ref<vl::ui::TextField>& repeat) {
        email = field(c, "EmailInput", "E-mail");
        password = field(c, "PasswordInput", "Password", true);
        repeat = field(c, "PasswordRepeatInput", "Repeat password", true);
    }

    // The backdrop behind every panel: the game's title over a road at the screen's foot.
    void backdrop(vl::Entity& layer) {
        image(layer, Background).pointerTarget = false;
        vl::Entity& road = band(layer, "Road", Road, 0, 110);
        band(road, "RoadEdge", Accent, 1, 3);
        constexpr int dashes = 10;
        for (int i = 0; i < dashes; ++i) {
            vl::Entity& dash = node("RoadLine", road);
            image(dash, RoadLine).pointerTarget = false;
            auto& d = *dash.get<vl::ui::Rect>();
            // Centres each dash in its tenth of the road, as a share of the width: the first at
            // 0.05, the last at 0.95. The dashes spread with the screen but keep their 70 by 6
            // size.
            const float x = (static_cast<float>(i) + 0.5f) / dashes;
            d.setAnchors({x, 0.5f}, {x, 0.5f});
            d.setSize({70, 6});
        }
        vl::Entity& title = node("Title", layer);
        atTop(*title.get<vl::ui::Rect>(), 36, {900, 72});
        text(title, "VORLANE", 60, Accent).pointerTarget = false;
        vl::Entity& tagline = node("Tagline", layer);
        // Follows directly on the title, which ends at 36 + 72 = 108.
        atTop(*tagline.get<vl::ui::Rect>(), 108, {900, 28});
        text(tagline, "Car driving game", 20, Muted).pointerTarget = false;
    }
};

} // namespace

void InitScene::Build(vl::Scene& scene) {
    vl::World& world = scene.world();

    // Record, gateway and Qorn sit on one entity and point at each other with plain pointers, so
    // they have to live and die together. Do not move one of them to another entity without
    // changing these links.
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

    // Later siblings draw on top: the backdrop first, then the intro (the video, not drawn, and
    // its skip button in the corner), then the panels, the loading overlay and the start screen.
    vl::Entity& background = b.screen("VideoBackground", true);
    b.backdrop(background);
    vl::Entity& intro = b.screen("IntroPanel", true);
    auto& video = intro.add<vl::VideoPlayer>();
    video.setClip("IntroVideo");
    vl::Entity& skip = b.node("SkipButton", intro);
    {
        auto& r = *skip.get<vl::ui::Rect>();
        r.setAnchors({1, 0}, {1, 0});
        r.setPivot({1, 0});
        // Measured from the bottom right corner: 24 in from the side and 130 up, which clears the
        // 110 high road by 20.
        r.setAnchoredPosition({-24, 130});
        r.setSize({120, 40});
        b.button(skip, "Skip", Style::Secondary);
    }

    Column noInternet = b.panel("NoInternetPanel", "No internet connection", false);
    b.label(noInternet, "Hint", "Check your connection and try again.", 17);
    g.NoInternetStatusText = b.status(noInternet, "Status");
    g.checkAgainButton = b.button(noInternet, "CheckAgainButton", "Check again", Style::Primary);
    b.finish(noInternet);
    // The gateway gets the card's entity, which is the panel, and not one of its widgets. The
    // panels below follow the same pattern: fill the column, finish it, then hand it over.
    g.noInternetPanel = vl::refTo(&noInternet.card);

    Column choices = b.panel("SelectLoginTypePanel", "Sign in", false);
    b.label(choices, "Hint", "Play now or save your progress online.", 16);
    g.guestButton = b.button(choices, "GuestButton", "Play as guest", Style::Primary);
    g.loginEmailButton = b.button(choices, "LoginEmailButton", "Sign in with e-mail");
    g.registerButton = b.button(choices, "RegisterButton", "Register");
    b.finish(choices);
    g.selectLoginTypePanel = vl::refTo(&choices.card);

    Column guest = b.panel("EnterGuestPanel", "Play as guest", false);
    b.label(guest, "Hint", "Choose the name other drivers will see.", 16);
    g.guestNameInputField = b.field(guest, "GuestNameInput", "Player name");
    g.EnterGuestStatusText = b.status(guest, "Status");
    g.loginGuestButton = b.button(guest, "LoginGuestButton", "Play", Style::Primary);
    b.finish(guest);
    g.enterGuestPanel = vl::refTo(&guest.card);

    Column login = b.panel("LoginEmailPanel", "Sign in with e-mail", false);
    g.LoginEmailInputField = b.field(login, "EmailInput", "E-mail");
    g.LoginPasswordInputField = b.field(login, "PasswordInput", "Password", true);
    g.LoginEmailStatusText = b.status(login, "Status");
    g.sendLoginInfoButton = b.button(login, "SendLoginInfoButton", "Sign in", Style::Primary);
    g.PasswordResetButton = b.button(login, "PasswordResetButton", "Forgot password?");
    b.finish(login);
    g.loginEmailPanel = vl::refTo(&login.card);

    Column reg = b.panel("RegisterPanel", "Register", false);
    g.playerNameInputField = b.field(reg, "PlayerNameInput", "Player name");
    b.newCredentials(reg, g.RegisterEmailInputField, g.RegisterPasswordInputField,
                     g.RegisterPasswordRepeatInputField);
    g.RegisterStatusText = b.status(reg, "Status");
    g.sendRegisterInfoButton = b.button(reg, "SendRegisterInfoButton", "Register", Style::Primary);
    b.finish(reg);
    g.registerPanel = vl::refTo(&reg.card);

    Column welcome = b.panel("WelcomePanel", "Welcome", false);
    g.PlayerNameShowerWellcomePanel = b.label(welcome, "PlayerName", {}, 30, Accent, 40);
    g.WelcomeStatusText = b.status(welcome, "Status");
    g.startGameButton = b.button(welcome, "StartGameButton", "Start", Style::Primary);
    g.signOutButton = b.button(welcome, "SignOutButton", "Sign out");
    // A guest sees the link button and an e-mail account the delete button, never both: they
    // share the last row. One button serves both link references.
    const float lastRow = welcome.y;
    g.LinkAccountPanelButton = b.button(welcome, "LinkAccountButton", "Link account");
    g.LinkYourAccountButton = g.LinkAccountPanelButton;
    // Rewinds the column so that the next button lands on the same row: both start at 286 and end
    // at 346 with the gap, and finish() counts that row once. Without the rewind the card would be
    // 60 higher with a hole in it. Both buttons are created active, so whoever shows this panel
    // has to hide one.
    welcome.y = lastRow;
    g.deleteAccountButton = b.button(welcome, "DeleteAccountButton", "Delete account", Style::Danger);
    b.finish(welcome);
    g.welcomePanel = vl::refTo(&welcome.card);

    Column link = b.panel("LinkAccountPanel", "Link account", false);
    g.LinkingPlayerName = b.label(link, "PlayerName", {}, 22, Accent, 30);
    b.newCredentials(link, g.LinkAccountEmail, g.LinkAccountPassword, g.LinkAccountPasswordRepeat);
    g.LinkAccountStatusText = b.status(link, "Status");
    g.LinkAccountNowButton = b.button(link, "LinkAccountNowButton", "Link", Style::Primary);
    b.finish(link);
    g.LinkAccountPanel = vl::refTo(&link.card);

    // Opened over the e-mail form, which stays on below it: the dimmed screen hides that form.
    vl::Entity& reset = b.screen("PasswordResetPanel", false);
    Column resetCard = b.overlay(reset, "Reset password");
    g.ResetPasswordEmail = b.field(resetCard, "EmailInput", "E-mail");
    g.PasswordResetStatusText = b.status(resetCard, "Status");
    g.SendResetPasswordButton =
        b.button(resetCard, "SendResetPasswordButton", "Send reset e-mail", Style::Primary);
    b.finish(resetCard);
    // Refers to the full screen and not to its card, so that the dimming is shown and hidden
    // together with the form. The loading panel is handed over in the same way.
    g.PasswordResetPanel = vl::refTo(&reset);

    // The only one of the gateway's panels that is created visible. It comes after the others so
    // that it covers whichever of them is switched on beneath it.
    vl::Entity& loading = b.screen("LoadingPanel", true);
    Column loadingCard = b.overlay(loading, nullptr);
    b.label(loadingCard, "Text", "Loading...", 24, Text, 36);
    b.finish(loadingCard);
    g.LoadingPanel = vl::refTo(&loading);

    // Shown with the loading panel while the next scene loads: a screen of its own on top.
    vl::Entity& starting = b.screen("StartingGamePanel", false);
    b.backdrop(starting);
    vl::Entity& startingText = b.node("Text", starting);
    b.text(startingText, "Starting...", 30, Text);
    // The text is not in a column, so it needs a size of its own; its position stays at the rect's
    // default.
    startingText.get<vl::ui::Rect>()->setSize({600, 50});
    g.StartingGamePanel = vl::refTo(&starting);

    vl::Entity& music = scene.createEntity("Music");
    auto& sound = music.add<vl::Sound>();
    sound.clip = vl::Audio::of(world).clip("SignInMusic");
    sound.loop = true;

    // Comes after the entities it refers to, since each reference is taken from an object that
    // must already exist.
    vl::Entity& manager = scene.createEntity("SignInManager");
    auto& sign = manager.add<SignInManager>();
    sign.initMusic = vl::refTo(&sound);
    sign.VP = vl::refTo(&video);
    sign.IntroPanel = vl::refTo(&intro);
    sign.VideoArkayaGitsin = vl::refTo(&background);
    sign.SkipButton = vl::refTo(&skip);
    // The handler captures the manager component by reference, so the manager must exist for as
    // long as the button can be clicked.
    if (auto* skipButton = skip.get<vl::ui::Button>())
        skipButton->clicked.subscribe([&sign] { sign.Skip(); });
    // The same sound is given to the settings component as to the manager, so both act on one
    // source.
    manager.add<SignSahneAyarlari>().MuzikSesleri.push_back(vl::refTo(&sound));
}
