import type { PageTable } from '../core/workspace/pageTypes';
import { ItemDetailScreen } from './ItemDetailScreen';
import { StockListScreen } from './StockListScreen';

// This folder's screens, by page key; the workspace's page registry reads it.
export const pages: PageTable = {
  inventory_main: StockListScreen,
  item_detail: ItemDetailScreen,
};
