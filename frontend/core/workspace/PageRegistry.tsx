import type { ComponentType } from 'react';
import { AccessGate } from '../access/AccessGate';
import { OwnerPages, PagePermission } from '../access/catalogue';
import type { PageProps, PageTable } from './pageTypes';

/**
 * Every feature folder's `pages.ts` (frontend/<folder>/pages.ts exporting
 * `pages: PageTable`), merged. A folder added later plugs in without touching core.
 */
const featureTables = import.meta.glob<{ pages?: PageTable }>('../../*/pages.ts', { eager: true });

export function mergePageTables(tables: Array<PageTable | undefined>): PageTable {
  return Object.assign({}, ...tables.filter(Boolean));
}

export const allPages: PageTable = mergePageTables(Object.values(featureTables).map((m) => m.pages));

/** Page keys that show another page's screen (with extra params where the screen needs them). */
const Aliases: Record<string, { key: string; params?: Record<string, unknown> }> = {
  fashion_sales: { key: 'sales_history' },
  fashion_designs: { key: 'catalog_management' },
  fashion_measurements: { key: 'fashion_customers' },
  fashion_analytics: { key: 'sales_analytics' },
  staff_permissions: { key: 'settings', params: { tab: 'staff' } },
};

/** Detail prefix (without the colon) → the page whose permission (or owner-only rule) gates it. */
const DetailGates: Record<string, string | undefined> = {
  customer_detail: 'customers',
  branch_detail: 'branches',
  sale_detail: undefined,
  item_detail: 'inventory_main',
};

export interface ResolvedPage {
  Screen: ComponentType<PageProps> | null;
  permission?: string;
  ownerOnly: boolean;
  params?: Record<string, unknown>;
}

/** What a tab id shows: its screen (null when not in this build), the gate's checks and the params. */
export function resolvePage(tabId: string, params?: Record<string, unknown>, pages: PageTable = allPages): ResolvedPage {
  const colon = tabId.indexOf(':');
  if (colon > 0) {
    const prefix = tabId.slice(0, colon);
    if (prefix in DetailGates) {
      const gatePage = DetailGates[prefix];
      return {
        Screen: pages[prefix] ?? null,
        permission: gatePage ? PagePermission[gatePage] : undefined,
        ownerOnly: gatePage ? OwnerPages.includes(gatePage) : false,
        params,
      };
    }
  }
  const alias = Aliases[tabId];
  const screenKey = alias && !pages[tabId] ? alias.key : tabId;
  return {
    Screen: Object.prototype.hasOwnProperty.call(pages, screenKey) ? pages[screenKey] : null,
    permission: PagePermission[tabId],
    ownerOnly: OwnerPages.includes(tabId),
    params: alias?.params && screenKey !== tabId ? { ...alias.params, ...params } : params,
  };
}

export function WorkInProgress({ tabId }: { tabId: string }) {
  return (
    <div className="page">
      <p className="muted">{`Work in Progress: ${tabId}`}</p>
    </div>
  );
}

/** The gated page of one tab. */
export function PageView({ tabId, params, pages }: { tabId: string; params?: Record<string, unknown>; pages?: PageTable }) {
  const { Screen, permission, ownerOnly, params: screenParams } = resolvePage(tabId, params, pages);
  return (
    <AccessGate permission={permission} ownerOnly={ownerOnly}>
      {Screen ? <Screen tabId={tabId} params={screenParams} /> : <WorkInProgress tabId={tabId} />}
    </AccessGate>
  );
}
