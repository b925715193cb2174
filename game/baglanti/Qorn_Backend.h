#pragma once
// The gateway to the cloud: the only component that talks to the auth service and the
// database. It holds the save operations (the one way to change the player record), the
// download of the record at sign-in, the start-up and restore of the sign-in scene and the
// account operations behind its panels.
//
// Saves are write-through: the record field or local key changes first, then the write is
// queued durably (PendingCloudWrites) and sent without waiting. The queue row goes once the
// service acknowledges it; rows left by a failed write or a killed process are sent again at
// the next sign-in of that user, before the download. Every path segment is checked first: a
// save with no signed-in user, an empty or malformed key, or a bad game node name is logged and
// sends nothing.
#include "engine/cloud/CloudClient.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"
#include "game/baglanti/CloudRecordKeys.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class PlayerInfos;
class PendingCloudWrites;

class Qorn_Backend : public vl::Component {
public:
    // Editor values.
    PlayerInfos* playerInfos = nullptr;
    std::string GameName = "Vorlane";        // this game's node below users/<uid>/
    std::string LeaderBoardName = "Vorlane"; // this game's tables below GameData/
    bool tutorialiGec = false;               // the start button skips the tutorial

    // Service handles, set by the start-up.
    vl::Auth* auth = nullptr;
    std::optional<vl::DbRef> database;
    std::optional<vl::AuthUser> user;

    // Panels of the sign-in scene.
    vl::Ref<vl::Entity> noInternetPanel, selectLoginTypePanel, enterGuestPanel, loginEmailPanel,
        registerPanel, welcomePanel, LoadingPanel, StartingGamePanel, LinkAccountPanel, PasswordResetPanel;
    // Texts.
    vl::Ref<vl::ui::Label> PlayerNameShowerWellcomePanel, EnterGuestStatusText, RegisterStatusText,
        LoginEmailStatusText, LinkAccountStatusText, PasswordResetStatusText, LinkingPlayerName;
    // The reason shown on the no-connection panel and on the welcome panel (a failed download, a
    // failed deletion).
    vl::Ref<vl::ui::Label> NoInternetStatusText, WelcomeStatusText;
    // Buttons.
    vl::Ref<vl::ui::Button> LinkAccountPanelButton, LinkYourAccountButton, deleteAccountButton,
        checkAgainButton, guestButton, loginEmailButton, registerButton, loginGuestButton, startGameButton,
        signOutButton, sendLoginInfoButton, sendRegisterInfoButton, LinkAccountNowButton, PasswordResetButton,
        SendResetPasswordButton;
    // Form inputs.
    vl::Ref<vl::ui::TextField> guestNameInputField, playerNameInputField, RegisterEmailInputField,
        RegisterPasswordInputField, RegisterPasswordRepeatInputField, LoginEmailInputField,
        LoginPasswordInputField, LinkAccountEmail, LinkAccountPassword, LinkAccountPasswordRepeat,
        ResetPasswordEmail;

    // --- Saves (main thread; they never report failure to the caller) ---
    void IntVerisiniKaydet(const std::string& key, int value);
    void StringVerisiniKaydet(const std::string& key, const std::string& value);
    void SetFloatOtherScripts(const std::string& key, float value);
    void GoldDegis(int delta);
    void GemDegis(int delta);
    void CupDegis(int delta);
    void KartVerisiniDegistir(int carIndex, int delta);
    void ChestVerisiniDegistir(int chestIndex, int delta);
    void ArabaVerisiniKaydet(const std::string& car, int value);
    void ArabaCustomizeVerisiniKaydet(const std::string& key, const std::string& value);
    void StickerVerisiniKaydetWithCarNo(const std::string& key, const std::string& value,
                                        const std::string& carName);

    // --- Download ---
    // Reads the player's tree part by part and applies it; true when it completed, false when
    // a read failed (logged "Failed to download: {0}"; values applied before stay).
    vl::Task<bool> DownloadFromDatabase();
    // Applies one read node of the given kind to the record and the local store.
    void ProcessSnapshot(const vl::DbSnapshot& snapshot, CloudRecordKeys::Node node);
    // Sends the user's queued writes again, in issue order; true when all were acknowledged.
    vl::Task<bool> SendPendingWrites();
    // The crew summary: users/<uid>/Crew/Name and the crew's logo, frame and points.
    vl::Task<void> BasitCrewVerileriniCek();

    // --- Start-up and restore ---
    vl::Task<bool> InitializeBackend();
    bool CheckInternetConnection();
    vl::Task<void> CheckIfUserExists();

    // --- Button handlers ---
    void CheckAgainButtonClicked();
    void GuestButtonClicked();
    void LoginEmailButtonClicked();
    void RegisterButtonClicked();
    void LoginGuestButtonClicked();
    void StartGameButtonClicked();
    void SignOutButtonClicked();
    void SendLoginInfoButtonClicked();
    void SendRegisterInfoButtonClicked();
    void HandleDeleteAccountAndSignOut();
    void OpenLinkAccountPanel();
    void LinkAccountNowButtonClicked();
    void OpenPasswordResetPanel();
    void SendResetPasswordButtonClicked();

    // --- Account routines ---
    vl::Task<void> SignInAnonymous(std::string PlayerName);
    vl::Task<void> CreateUserWithEmailAndPasswordAsync();
    vl::Task<void> SignInWithEmailAndPasswordAsync();
    vl::Task<void> LinkWithCredentialsAsync(std::string email, std::string password);
    vl::Task<void> SendResetPassword(std::string email);
    vl::Task<void> DeleteAccountAndSignOut();

    // --- Crews and leaderboards, as the menu reaches them ---
    // Each request is logged and counted in `crewRequests`; the contribution changes the
    // record's crew summary only.
    void GonderilecekScoreVarmi();
    void CheckCrewInfo();
    void LeaveCrewOrCancelApplications();
    void ListCrewMembersAndApplications();
    void JoinCrew(const std::string& crewName);
    void CreateCrew(const std::string& crewName, int logoNo, int frameNo);
    void UpdatePlayerCupRankUI();
    void UpdateUpdateCrewRankUI();
    void ChangeContributionAndCrewPointsAsync(int amount);
    std::vector<std::string> crewRequests;

    // "#" followed by a number from 100 to 999.
    std::string GetRandomNumber();

    // The durable queue of unacknowledged writes (the world's, else one in memory).
    PendingCloudWrites& PendingWrites();
    // True once the services are up (the start-up's dependency check passed).
    bool BackendReady() const { return auth != nullptr; }

protected:
    void onFirstFrame() override;

private:
    vl::Task<void> StartUp();
    vl::Task<void> LinkAccountRoutine(std::string email, std::string password);
    vl::Task<void> RemovePlayerNodes(std::string uid);
    vl::Task<void> LeaveCrew(std::string uid);
    // Sets the link and delete buttons by the kind of account.
    void ShowAccountButtons(bool anonymous);
    void ShowWelcome(bool anonymous);
    // Starts a new account's record: a different user's record is cleared first.
    void BeginAccount(const std::string& uid);
    void WipeLocalStore();

    vl::CloudClient* Cloud() const;
    vl::DbRef UserRef(const std::string& uid) const;
    // Queues and sends one write below users/<uid>/; false (logged) when it cannot be sent.
    bool Write(const std::vector<std::string>& segments, vl::DbValue value, bool reportSticker = false,
               const std::string& stickerKey = {}, const std::string& stickerCar = {});
    vl::Task<void> ReportStickerWrite(vl::Deferred<vl::Unit> write, std::string key, std::string carName);
    bool GameNameUsable() const;
    void SetDelta(const char* key, std::int32_t current, int delta);

    std::shared_ptr<PendingCloudWrites> fallbackQueue_;
};
