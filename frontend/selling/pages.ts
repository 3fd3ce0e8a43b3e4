import type { PageTable } from '../core/workspace/pageTypes';
import { DashboardScreen } from './DashboardScreen';
import { PosScreen } from './PosScreen';
import { SaleDetailScreen } from './SaleDetailScreen';
import { SalesHistoryScreen } from './SalesHistoryScreen';
import './salesSessionTasks';

// This folder's screens, by page key (the sale detail by its prefix); the workspace's page registry reads it.
export const pages: PageTable = {
  dashboard: DashboardScreen,
  pos: PosScreen,
  sales_history: SalesHistoryScreen,
  sale_detail: SaleDetailScreen,
};
