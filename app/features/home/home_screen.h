#pragma once

#include "core/app_export.h"
#include "data/models/chat_session_model.h"
#include "data/models/search_result.h"
#include "features/home/guide_opener.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;
class QScrollArea;

namespace torv {

class BackendReachability;
class DebounceTimer;
class DeviceRepository;
class ExampleChips;
class HeroSearchField;
class HomeSearch;
class RecentSection;
class RecentSessions;
class SearchResults;

// What the home screen uses from the app (built by state/screen_deps.h).
struct HomeDeps {
    std::shared_ptr<RecentSessions> recent; // shared with its other watchers
    DeviceRepository& devices;              // the search
    BackendReachability& reachability;      // the coach badge
    // Opening a guide; its holder, sessions and invalidation also serve removing sessions.
    GuideOpenerDeps opener;
};

// Where time enters the home screen; tests fire the timers by hand.
struct HomeScreenClocks {
    std::function<std::unique_ptr<DebounceTimer>()> searchPause{};
    std::function<std::unique_ptr<DebounceTimer>()> loaderStages{};
};

// The signed-in user's entrance to the teardown library: search as you type, example
// models, the device showcase, recent sessions to resume and popular categories. Every
// choice ends in the guide opener.
class TORV_APP_EXPORT HomeScreen : public QWidget {
    Q_OBJECT
public:
    using Clocks = HomeScreenClocks;

    explicit HomeScreen(HomeDeps deps, Clocks clocks = {}, QWidget* parent = nullptr);
    ~HomeScreen() override;

    HomeSearch& search() const { return *m_search; }
    QLineEdit* searchField() const;
    int highlightedResult() const { return m_highlight; }
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showSearch();
    void submit();
    void open(const SearchResult& result);
    void generate();
    void useExample(const QString& text);
    void moveHighlight(int delta);
    void deleteSession(const ChatSessionModel& session);
    void clearAll();
    void focusSearch();
    GuideOpenerContext openerContext();

    GuideOpenerDeps m_opener;
    Clocks m_clocks;
    std::shared_ptr<RecentSessions> m_recent;
    HomeSearch* m_search;
    QWidget* m_background;
    QScrollArea* m_scroll;
    HeroSearchField* m_field;
    SearchResults* m_results;
    ExampleChips* m_chips;
    RecentSection* m_recentSection;
    int m_highlight = 0;
    bool m_focusedOnce = false;
};

} // namespace torv
