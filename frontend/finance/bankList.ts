import { listOf } from '../core/api/envelope';
import { WalletApi, type Bank } from './WalletApi';

let loaded: Bank[] = [];

/** The service's bank list, asked for until one answer has some banks; a failure gives an empty list. */
export async function loadBanks(): Promise<Bank[]> {
  if (loaded.length > 0) return loaded;
  try {
    loaded = listOf<Bank>(await WalletApi.getBanks());
  } catch {
    return [];
  }
  return loaded;
}

/** For tests: forget the list kept from an earlier answer. */
export function forgetBanks(): void {
  loaded = [];
}
