import { useMemo } from 'react';
import { LogOut } from 'lucide-react';
import { useShallow } from 'zustand/react/shallow';
import { useSessionStore } from '../session/SessionStore';
import { useAccessControl } from '../access/AccessControl';
import { PagePermission } from '../access/catalogue';
import { useWorkspaceStore } from './WorkspaceStore';
import { IconByName } from './IconByName';
import { BusinessManagementEntries, StandardNavMenu, TailoringNavMenu, filterNavMenu } from './navMenus';
import './workspace.css';

export function NavRail() {
  const access = useAccessControl();
  const businessType = useSessionStore((s) => s.user?.onboardingBusinessType);
  const logout = useSessionStore((s) => s.logout);
  const { activeTabId, expanded, openTab, toggleNavGroup } = useWorkspaceStore(
    useShallow((s) => ({ activeTabId: s.activeTabId, expanded: s.expandedNavGroups, openTab: s.openTab, toggleNavGroup: s.toggleNavGroup })),
  );

  const { menu, management } = useMemo(() => {
    const canOpen = (key: string) => !(key in PagePermission) || access.hasPermission(PagePermission[key]);
    return {
      menu: filterNavMenu(businessType === 'FASHION' ? TailoringNavMenu : StandardNavMenu, canOpen),
      management: access.isOwnerView ? BusinessManagementEntries.filter((e) => canOpen(e.key)) : [],
    };
  }, [access, businessType]);

  const item = (key: string, label: string, icon: string) => (
    <button
      key={key}
      type="button"
      className={`nav-item${activeTabId === key ? ' active' : ''}`}
      aria-current={activeTabId === key ? 'page' : undefined}
      onClick={() => openTab(key)}
    >
      <IconByName name={icon} size={18} />
      <span>{label}</span>
    </button>
  );

  return (
    <nav className="nav-rail" aria-label="Navigation">
      {menu.map((entry, index) => {
        if (entry.type === 'section') {
          return (
            <div key={`section-${index}`} className="nav-section">
              {entry.label}
            </div>
          );
        }
        if (entry.type === 'item') return item(entry.key, entry.label, entry.icon);
        const open = expanded.includes(entry.key);
        const holdsActive = entry.children.some((c) => c.key === activeTabId);
        return (
          <div key={entry.key} className="nav-group">
            <button
              type="button"
              className={`nav-item nav-group-header${holdsActive && !open ? ' active' : ''}`}
              aria-expanded={open}
              onClick={() => toggleNavGroup(entry.key)}
            >
              <IconByName name={entry.icon} size={18} />
              <span>{entry.label}</span>
              <span className={`nav-toggle${open ? ' open' : ''}`} aria-hidden="true">
                ▶
              </span>
            </button>
            {open &&
              entry.children.map((child) => (
                <button
                  key={child.key}
                  type="button"
                  className={`nav-child${activeTabId === child.key ? ' active' : ''}`}
                  aria-current={activeTabId === child.key ? 'page' : undefined}
                  onClick={() => openTab(child.key)}
                >
                  <span className="nav-dot" aria-hidden="true" />
                  <span>{child.label}</span>
                </button>
              ))}
          </div>
        );
      })}
      {access.isOwnerView && (
        <>
          <div className="nav-section">Business Management</div>
          {management.map((e) => item(e.key, e.label, e.icon))}
        </>
      )}
      <div className="nav-spacer" />
      <button type="button" className="nav-item nav-logout" onClick={() => logout()}>
        <LogOut size={18} aria-hidden="true" />
        <span>Logout</span>
      </button>
    </nav>
  );
}
