import { ApiClient } from '../core/api/ApiClient';

/** A payout account as the service keeps it. */
export interface BankDetails {
  bankName?: string;
  bankCode?: string;
  accountNumber?: string;
  accountName?: string;
  [field: string]: unknown;
}

export interface WalletBalance {
  availableBalance?: number;
  onHoldBalance?: number;
  isEligible?: boolean;
  payingReferralCount?: number;
  bankDetails?: BankDetails | null;
}

export interface Withdrawal {
  _id: string;
  bankDetails?: BankDetails;
  amount?: number;
  status?: string;
  createdAt?: string;
}

export interface Bank {
  code: string;
  name: string;
}

/** The wallet endpoints; each returns the response body as it came. */
export const WalletApi = {
  getBalance: async () => (await ApiClient.get('/wallet/balance')).data,
  withdraw: async (amount: number) => (await ApiClient.post('/wallet/withdraw', { amount })).data,
  updateBankDetails: async (details: { bankName: string; bankCode: string; accountNumber: string }) =>
    (await ApiClient.put('/wallet/bank-details', details)).data,
  getWithdrawals: async () => (await ApiClient.get('/wallet/withdrawals')).data,
  getBanks: async () => (await ApiClient.get('/wallet/banks')).data,
  resolveAccount: async (accountNumber: string, bankCode: string) =>
    (await ApiClient.get('/wallet/resolve-account', { params: { accountNumber, bankCode } })).data,
};
