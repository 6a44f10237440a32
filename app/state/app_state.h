#pragma once

#include "core/app_export.h"
#include "state/holder_slots.h"

#include <QObject>

#include <functional>
#include <memory>

namespace torv {

class PreferencesStore;
class BackendClient;
class ThemeModeNotifier;
class GateController;
class ProfileRepository;
class DeviceRepository;
class SessionRepository;
class RecentSessions;
class StepOutbox;
class ChatOutbox;
class OfflineGuideStore;
class BackendReachability;
class TorvApi;
class InvoiceStorage;
class InvoiceSettingsController;
class InvoiceDraftController;
class RecordsController;
class JobsController;
class UpdateChecks;
class UpdateController;
class MethodChannel;

// What the container is built from: the process-wide services created at start. All
// outlive the container.
struct AppEnvironment {
    PreferencesStore& preferences;
    BackendClient& backend;           // the one backend client of the process
    MethodChannel* updater = nullptr; // the host's updater channel; null without a host
    QString offlineGuidesDir{};       // where opened guides are kept; empty: the default
};

// The one container of the app's named holders. Each holder is created on first use and
// lives as long as the container (the app), except recentSessions(), which lives only while
// someone holds the returned pointer. Screens receive the holders they need in their
// constructors; nothing reaches the container through a global.
//
// Every accessor is defined next to the holder it creates (state/providers/*.cpp), so a
// subsystem adds its holders without touching the others.
class TORV_APP_EXPORT AppState : public QObject {
    Q_OBJECT
public:
    explicit AppState(AppEnvironment env, QObject* parent = nullptr);
    ~AppState() override;

    PreferencesStore& preferences() const { return m_env.preferences; }
    BackendClient& backend() const { return m_env.backend; }
    MethodChannel* updaterChannel() const { return m_env.updater; }

    ThemeModeNotifier& themeMode();

    TorvApi& api();
    // Whether the backend answers now (what the "online" badge shows).
    BackendReachability& reachability();
    GateController& gate();
    ProfileRepository& profileRepo();
    DeviceRepository& deviceRepo();
    SessionRepository& sessionRepo();
    // Shared by its watchers and dropped once none holds the pointer; the next call
    // computes it afresh.
    std::shared_ptr<RecentSessions> recentSessions();
    void invalidateRecentSessions();
    // Delivers every session's newest step; made at start so that steps an earlier run could
    // not send go out once the gate is ready.
    StepOutbox& stepOutbox();
    // Delivers the coach messages and questions that could not reach the server, once it is back.
    ChatOutbox& chatOutbox();
    // The guides opened on this computer, kept for reading without the server.
    OfflineGuideStore& offlineGuides();

    InvoiceStorage& invoiceStorage();
    InvoiceSettingsController& invoiceSettings();
    InvoiceDraftController& invoiceDraft();
    // The shop's records (issued invoices, estimates, customers, payments) in the app's data
    // folder; the studio issues into it when it prints or saves a PDF.
    RecordsController& invoiceRecords();
    // The repair jobs, kept in the same records file; "Bill this repair" fills the studio's
    // draft.
    JobsController& repairJobs();

    // Checks for updates from its first use on and owns what the update gate shows.
    UpdateController& updateController();
    // The same controller, as the settings page's manual check sees it.
    UpdateChecks& updates();

private:
    // Creates the holder in `slot` on first use; the container owns it from then on.
    template <class T, class Make> T& lazy(std::shared_ptr<T>& slot, Make&& make)
    {
        return holders::whileAppRuns(slot, std::forward<Make>(make));
    }
    // recentSessions() keeps only a weak slot: see holders::whileWatched.

    AppEnvironment m_env;
    // Destroyed in reverse order: holders created later (which may use earlier ones) go first.
    std::shared_ptr<ThemeModeNotifier> m_themeMode;
    std::shared_ptr<TorvApi> m_api;
    std::shared_ptr<BackendReachability> m_reachability;
    std::shared_ptr<ProfileRepository> m_profileRepo;
    std::shared_ptr<DeviceRepository> m_deviceRepo;
    std::shared_ptr<SessionRepository> m_sessionRepo;
    std::shared_ptr<GateController> m_gate;
    std::weak_ptr<RecentSessions> m_recentSessions;
    std::shared_ptr<StepOutbox> m_stepOutbox;
    std::shared_ptr<ChatOutbox> m_chatOutbox;
    std::shared_ptr<OfflineGuideStore> m_offlineGuides;
    std::shared_ptr<InvoiceStorage> m_invoiceStorage;
    std::shared_ptr<InvoiceSettingsController> m_invoiceSettings;
    std::shared_ptr<InvoiceDraftController> m_invoiceDraft;
    std::shared_ptr<RecordsController> m_invoiceRecords;
    std::shared_ptr<JobsController> m_repairJobs;
    std::shared_ptr<UpdateController> m_updates;
};

} // namespace torv
