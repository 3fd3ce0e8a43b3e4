import type { PageTable } from '../core/workspace/pageTypes';
import { FashionClientsScreen } from './FashionClientsScreen';
import { FashionPosScreen } from './FashionPosScreen';
import { FashionStockScreen } from './FashionStockScreen';
import { OrdersBoardScreen } from './OrdersBoardScreen';

// This folder's screens, by page key; fashion_measurements opens the clients screen in a tab of its own.
export const pages: PageTable = {
  fashion_pos: FashionPosScreen,
  fashion_orders: OrdersBoardScreen,
  fashion_inventory: FashionStockScreen,
  fashion_customers: FashionClientsScreen,
};
