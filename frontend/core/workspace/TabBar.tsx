import { useShallow } from 'zustand/react/shallow';
import { useWorkspaceStore } from './WorkspaceStore';
import { PageView } from './PageRegistry';
import './workspace.css';

/** The tab row and the pages below it; every open page stays mounted, only the active one is shown. */
export function TabBar() {
  const { openTabs, activeTabId, setActiveTab, closeTab } = useWorkspaceStore(
    useShallow((s) => ({ openTabs: s.openTabs, activeTabId: s.activeTabId, setActiveTab: s.setActiveTab, closeTab: s.closeTab })),
  );
  return (
    <div className="tab-area">
      <div className="tab-row" role="tablist">
        {openTabs.map((tab) => (
          <div
            key={tab.id}
            role="tab"
            aria-selected={tab.id === activeTabId}
            className={`tab${tab.id === activeTabId ? ' active' : ''}`}
            title={tab.title}
            onClick={() => setActiveTab(tab.id)}
          >
            <span className="tab-title">{tab.title}</span>
            <button
              type="button"
              className="tab-close"
              aria-label={`Close ${tab.title}`}
              onClick={(event) => {
                event.stopPropagation();
                closeTab(tab.id);
              }}
            >
              ×
            </button>
          </div>
        ))}
      </div>
      <div className="tab-pages">
        {openTabs.map((tab) => (
          <section
            key={tab.id}
            role="tabpanel"
            aria-label={tab.title}
            className="tab-page"
            hidden={tab.id !== activeTabId}
          >
            <PageView tabId={tab.id} params={tab.params} />
          </section>
        ))}
      </div>
    </div>
  );
}
