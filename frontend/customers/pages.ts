import type { PageTable } from '../core/workspace/pageTypes';
import { CustomerHistoryScreen } from './CustomerHistoryScreen';
import { CustomersScreen } from './CustomersScreen';
import { ReferralsScreen } from './ReferralsScreen';

// This folder's screens, by page key; the workspace's page registry reads it.
export const pages: PageTable = {
  customers: CustomersScreen,
  customer_detail: CustomerHistoryScreen,
  referrals: ReferralsScreen,
};
