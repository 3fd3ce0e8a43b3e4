import { useEffect, useState, type ComponentType } from 'react';
import { useAccessControl } from '../core/access/AccessControl';
import { AccessRestrictedView } from '../core/access/AccessRestrictedView';
import { OwnerViewRoles } from '../core/access/catalogue';
import type { PageProps } from '../core/workspace/pageTypes';
import { AppearanceTab } from './AppearanceTab';
import { BrandingTab } from './BrandingTab';
import { PaymentMethodsTab } from './PaymentMethodsTab';
import { StaffPermissionsTab } from '../admin/StaffPermissionsTab';
import './settings.css';

export type SettingsTabKey = 'branding' | 'payment' | 'appearance' | 'staff';

interface SettingsTab {
  key: SettingsTabKey;
  label: string;
  Content: ComponentType;
  ownersOnly?: boolean;
}

export const SettingsTabs: SettingsTab[] = [
  { key: 'branding', label: 'Document Branding', Content: BrandingTab },
  { key: 'payment', label: 'Payment Methods', Content: PaymentMethodsTab },
  { key: 'appearance', label: 'Appearance', Content: AppearanceTab },
  { key: 'staff', label: 'Staff & Permissions', Content: StaffPermissionsTab, ownersOnly: true },
];

function tabKeyOf(value: unknown): SettingsTabKey {
  return SettingsTabs.some((t) => t.key === value) ? (value as SettingsTabKey) : 'branding';
}

export function SettingsScreen({ params }: PageProps) {
  const initialTab = tabKeyOf(params?.tab);
  const [active, setActive] = useState<SettingsTabKey>(initialTab);
  const isOwner = useAccessControl().hasRole(...OwnerViewRoles);

  // Opening "Staff & Permissions" from the menu on an open Settings tab moves it to that tab.
  useEffect(() => setActive(initialTab), [initialTab]);

  const tabs = SettingsTabs.filter((t) => !t.ownersOnly || isOwner);
  const chosen = SettingsTabs.find((t) => t.key === active) ?? SettingsTabs[0];
  const allowed = !chosen.ownersOnly || isOwner;

  return (
    <div className="page settings-page">
      <div className="page-header">
        <h1 className="page-title">Settings</h1>
      </div>
      <div className="settings-body">
        <nav className="settings-tabs" aria-label="Settings">
          {tabs.map((t) => (
            <button
              key={t.key}
              type="button"
              className={`settings-tab${t.key === active ? ' active' : ''}`}
              aria-current={t.key === active ? 'page' : undefined}
              onClick={() => setActive(t.key)}
            >
              {t.label}
            </button>
          ))}
        </nav>
        <div className="settings-content">{allowed ? <chosen.Content /> : <AccessRestrictedView />}</div>
      </div>
    </div>
  );
}
