import type { PageTable } from '../core/workspace/pageTypes';
import { CatalogScreen } from './CatalogScreen';
import { EstimatesScreen } from './EstimatesScreen';
import { InvoicesScreen } from './InvoicesScreen';

// This folder's screens, by page key; fashion_designs shows catalog_management's screen.
export const pages: PageTable = {
  catalog_management: CatalogScreen,
  invoices: InvoicesScreen,
  estimates: EstimatesScreen,
};
