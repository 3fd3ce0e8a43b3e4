import type { ComponentType } from 'react';

/** What every page component receives from the workspace. */
export interface PageProps {
  /** The tab's id: a page key ("stock_list") or a detail id ("item_detail:{id}"). */
  tabId: string;
  /** The parameters given to openTab, if any. */
  params?: Record<string, unknown>;
}

/** A feature folder's pages, by page key (detail pages by their prefix, e.g. "item_detail"). */
export type PageTable = Record<string, ComponentType<PageProps>>;
