import type { ReactNode } from 'react';

export function DashboardPanel({
  title,
  subtitle,
  action,
  children,
}: {
  title: string;
  subtitle?: string;
  action?: ReactNode;
  children: ReactNode;
}) {
  return (
    <section className="dash-panel" aria-label={title}>
      <header className="dash-panel-head">
        <div>
          <div className="panel-title">{title}</div>
          {subtitle && <div className="panel-subtitle">{subtitle}</div>}
        </div>
        {typeof action === 'string' ? <span className="panel-action">{action}</span> : action}
      </header>
      {children}
    </section>
  );
}
