import { NavRail } from '../workspace/NavRail';
import { TabBar } from '../workspace/TabBar';
import { Toolbar } from '../frame/Toolbar';
import { StatusBar } from '../frame/StatusBar';
import { Ribbon } from '../frame/Ribbon';
import { NotificationsPanel } from '../frame/NotificationsPanel';
import { CommandPalette } from '../frame/CommandPalette';
import { QuickActionButton } from '../frame/QuickActionButton';
import { ToastStack } from '../toast/ToastStack';
import '../frame/frame.css';
import './layout.css';

/** The signed-in frame: toolbar, navigation, ribbon and tabs, status bar, and the overlays. */
export function AppLayout() {
  return (
    <div className="app-layout">
      <Toolbar />
      <div className="app-nav">
        <NavRail />
      </div>
      <div className="app-main">
        <Ribbon />
        <TabBar />
      </div>
      <StatusBar />
      <NotificationsPanel />
      <CommandPalette />
      <QuickActionButton />
      <ToastStack />
    </div>
  );
}
