import { useEffect, useState } from 'react';
import { ToastCenter } from '../core/toast/ToastCenter';
import { accountNumberInput } from './accountNumber';
import { loadBanks } from './bankList';
import { useAccountLookup } from './useAccountLookup';
import type { Bank } from './WalletApi';
import './bankAccountFields.css';

export interface BankAccountChoice {
  bankCode: string;
  /** The chosen bank's name on the list; empty when the list does not hold the code. */
  bankName: string;
  accountNumber: string;
}

export interface BankAccountFieldsProps {
  bankCode: string;
  accountNumber: string;
  /** The holder's name found so far; empty for none. */
  accountName: string;
  onAccountChange: (choice: BankAccountChoice) => void;
  /** A lookup's answer, or '' when the name is to be forgotten. */
  onName: (name: string) => void;
  /**
   * A payout account must never show a name that belongs to another number, so by default the
   * name is forgotten as soon as the number is incomplete or a lookup fails. A form that only
   * shows the name while the service finds its own keeps the last one until a lookup replaces it.
   */
  keepNameUntilReplaced?: boolean;
  /** The status line with no name and no lookup running. */
  promptText: string;
  /** The status line while a lookup runs. */
  resolvingText: string;
}

/** A Nigerian bank account as a form asks for it: the bank, ten digits, and the holder the service finds. */
export function BankAccountFields(props: BankAccountFieldsProps) {
  const { bankCode, accountNumber, accountName, onAccountChange, onName, keepNameUntilReplaced = false } = props;
  const [banks, setBanks] = useState<Bank[]>([]);

  useEffect(() => {
    let live = true;
    void loadBanks().then((list) => live && setBanks(list));
    return () => {
      live = false;
    };
  }, []);

  const resolving = useAccountLookup(true, bankCode, accountNumber, {
    onIncomplete: keepNameUntilReplaced ? undefined : () => onName(''),
    onName,
    onFailure: () => {
      if (!keepNameUntilReplaced) onName('');
      ToastCenter.error('Could not resolve account name.');
    },
  });

  const bankNameOf = (code: string) => banks.find((b) => b.code === code)?.name ?? '';

  let status = <span className="muted">{props.promptText}</span>;
  if (resolving) status = <span className="muted">{props.resolvingText}</span>;
  else if (accountName) status = <span className="bank-account-resolved">Account Name: {accountName}</span>;

  return (
    <>
      <select
        className="select"
        required
        aria-label="Bank"
        value={bankCode}
        onChange={(event) => onAccountChange({ bankCode: event.target.value, bankName: bankNameOf(event.target.value), accountNumber })}
      >
        <option value="">Select Bank</option>
        {banks.map((b) => (
          <option key={b.code} value={b.code}>
            {b.name}
          </option>
        ))}
      </select>
      <input
        className="input"
        required
        inputMode="numeric"
        placeholder="10-digit Account Number"
        aria-label="10-digit Account Number"
        value={accountNumber}
        onChange={(event) => onAccountChange({ bankCode, bankName: bankNameOf(bankCode), accountNumber: accountNumberInput(event.target.value) })}
      />
      <div className="bank-account-status">{status}</div>
    </>
  );
}
