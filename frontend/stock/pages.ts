import type { PageTable } from '../core/workspace/pageTypes';
import { BarcodeManagementScreen } from './BarcodeManagementScreen';
import { BuyingAnalyticsScreen } from './BuyingAnalyticsScreen';
import { CategoriesScreen } from './CategoriesScreen';
import { ExpiryManagementScreen } from './ExpiryManagementScreen';
import { ItemDetailScreen } from './ItemDetailScreen';
import { SalesAnalyticsScreen } from './SalesAnalyticsScreen';
import { StockListScreen } from './StockListScreen';
import { SuppliersScreen } from './SuppliersScreen';

// This folder's screens, by page key; the workspace's page registry reads it.
export const pages: PageTable = {
  inventory_main: StockListScreen,
  item_detail: ItemDetailScreen,
  category_management: CategoriesScreen,
  barcode_management: BarcodeManagementScreen,
  expiry_management: ExpiryManagementScreen,
  stock_analytics: BuyingAnalyticsScreen,
  sales_analytics: SalesAnalyticsScreen,
  suppliers: SuppliersScreen,
};
