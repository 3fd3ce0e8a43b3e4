import type { PaymentMethod } from './PaymentMethodsApi';

export type PaymentMethodType = 'nigerian_bank' | 'international_bank' | 'tag_payment' | 'wallet' | 'custom';

/** The five kinds, in the order the add form offers them. */
export const PaymentMethodTypes: ReadonlyArray<{ type: PaymentMethodType; label: string }> = [
  { type: 'nigerian_bank', label: 'Nigerian Bank' },
  { type: 'international_bank', label: 'International Bank' },
  { type: 'tag_payment', label: 'Tag Payment (e.g. Opay/Moniepoint tag)' },
  { type: 'wallet', label: 'Crypto Wallet' },
  { type: 'custom', label: 'Custom Instruction' },
];

/** How the list describes a method, followed by its currency. */
export function paymentMethodDetail(method: PaymentMethod): string {
  const f = method.fields ?? {};
  const v = (name: string) => f[name] ?? '';
  let line: string;
  switch (method.type) {
    case 'nigerian_bank':
      line = `${v('bankName')} · ${v('accountNumber')} · ${v('accountName')}`;
      break;
    case 'international_bank':
      line = `${v('bankName')} · ${v('iban') || v('swiftCode')}`;
      break;
    case 'tag_payment':
      line = `${v('appName')} · @${v('tagName')}`;
      break;
    case 'wallet':
      line = `${v('network')} · ${v('walletAddress')}`;
      break;
    default:
      line = v('instruction');
  }
  return `${line} (${method.currency ?? ''})`;
}
