#pragma once

#include "core/app_export.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace torv {

class GateController;
class Navigator;
class ThemeModeNotifier;
class UpdateChecks;
class ToggleSwitch;
class GlyphIcon;
class ThemedLabel;
class TorvApi;
class CoachAboutController;
class ImageCache;
class OfflineGuideStore;

// The settings page, pushed above the shell: the account's e-mail, the theme switch, the
// version with what the coach runs on and the product web site, a manual update check and
// signing out. It keeps no
// state of its own; Esc and the back arrow close it.
class TORV_APP_EXPORT SettingsScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Settings");
    static inline const QString kNoEmail = QStringLiteral("—");
    static inline const QString kChecking = QStringLiteral("Checking for updates…");
    static inline const QString kCheckFailed =
        QStringLiteral("Couldn't reach the update server. Check your connection and try again.");
    static inline const QString kUpToDate =
        QStringLiteral("You're on the latest version of Torvane AI.");

    struct Deps {
        GateController& gate;
        ThemeModeNotifier& themeMode;
        UpdateChecks& updates;
        Navigator& navigator;
        QUrl webSite; // https; its host name is the link's text
        QString version;
        TorvApi* coach = nullptr; // asked what the coach runs on; none: the line is left out
        // What opened guides keep on this computer; without both, the section is left out.
        OfflineGuideStore* keptGuides = nullptr;
        ImageCache* photos = nullptr;
    };

    explicit SettingsScreen(Deps deps, QWidget* parent = nullptr);

    QString shownEmail() const;
    QString shownCoach() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class AccountValue;

    QWidget* buildHeader();
    QWidget* buildAccount();
    QWidget* buildAppearance();
    QWidget* buildAbout();
    QWidget* buildActions();
    void closePage();
    void checkForUpdates();
    void signOut();
    void showEmail();
    void showThemeMode();

    QPointer<GateController> m_gate;
    QPointer<ThemeModeNotifier> m_themeMode;
    UpdateChecks& m_updates;
    QPointer<Navigator> m_navigator;
    QUrl m_webSite;
    QString m_version;
    AccountValue* m_email = nullptr;
    GlyphIcon* m_themeIcon = nullptr;
    ToggleSwitch* m_themeSwitch = nullptr;
    CoachAboutController* m_coachAbout = nullptr;
    ThemedLabel* m_coachLine = nullptr;
};

} // namespace torv
