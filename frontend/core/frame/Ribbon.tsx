import { useAccessControl } from '../access/AccessControl';
import { useCollectionsStore } from '../sync/CollectionsStore';
import { useWorkspaceStore } from '../workspace/WorkspaceStore';
import { IconByName } from '../workspace/IconByName';
import { triggerRibbonAction } from './ribbonActions';
import { ribbonLayout, type RibbonEffect } from './ribbonLayout';

export const ComingSoonText = 'Feature coming soon in the next update!';

export function Ribbon() {
  const activeTabId = useWorkspaceStore((s) => s.activeTabId);
  const openTab = useWorkspaceStore((s) => s.openTab);
  const clearCart = useWorkspaceStore((s) => s.clearCart);
  const syncAll = useCollectionsStore((s) => s.syncAll);
  const access = useAccessControl();

  const run = (effect: RibbonEffect) => {
    switch (effect.kind) {
      case 'comingSoon':
        window.alert(ComingSoonText);
        break;
      case 'syncAll':
        void syncAll();
        break;
      case 'newSale':
        clearCart();
        window.alert('Cart cleared for a new sale.');
        break;
      case 'drawer':
        window.alert('Drawer open command sent to printer/hub.');
        break;
      case 'open':
        openTab(effect.page);
        break;
      case 'screenAction':
        if (!effect.permission || access.hasPermission(effect.permission)) triggerRibbonAction(effect.action);
        break;
    }
  };

  return (
    <div className="ribbon" role="toolbar" aria-label="Ribbon">
      {ribbonLayout(activeTabId).map((group) => (
        <div key={group.label} className="ribbon-group">
          <span className="ribbon-label">{group.label}</span>
          {group.buttons.map((b) => (
            <button key={b.label} type="button" className="ribbon-button" onClick={() => run(b.effect)}>
              <IconByName name={b.icon} size={16} />
              <span>{b.label}</span>
            </button>
          ))}
        </div>
      ))}
    </div>
  );
}
