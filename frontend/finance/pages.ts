import type { PageTable } from '../core/workspace/pageTypes';
import { lazyPage } from '../core/workspace/lazyPage';
import { CreditorsScreen, DebtorsScreen } from './DebtsScreen';
import { ExpensesScreen } from './ExpensesScreen';
import { WalletScreen } from './WalletScreen';

// This folder's screens, by page key; the workspace's page registry reads it.
export const pages: PageTable = {
  expenses: ExpensesScreen,
  debtors: DebtorsScreen,
  creditors: CreditorsScreen,
  wallet: WalletScreen,
  reports: lazyPage(() => import('./ReportsScreen').then((m) => m.ReportsScreen)),
};
