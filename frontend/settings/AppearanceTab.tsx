import { useWorkspaceStore } from '../core/workspace/WorkspaceStore';

export function AppearanceTab() {
  const dark = useWorkspaceStore((s) => s.theme);
  const toggleTheme = useWorkspaceStore((s) => s.toggleTheme);
  return (
    <section className="settings-section">
      <h2 className="settings-section-title">Appearance</h2>
      <div className="branding-row">
        <div className="branding-label">
          <label htmlFor="appearance-dark-mode">Dark Mode</label>
          <div className="muted">Use dark theme across the application</div>
        </div>
        <label className="switch">
          <input id="appearance-dark-mode" type="checkbox" role="switch" checked={dark} onChange={toggleTheme} />
          <span className="slider" />
        </label>
      </div>
    </section>
  );
}
