import { useEffect, useState } from 'react';
import { payloadOf } from '../core/api/envelope';
import { ToastCenter } from '../core/toast/ToastCenter';
import { ModalDialog } from '../core/widgets/ModalDialog';
import { serviceMessageOr } from '../selling/serviceMessage';
import { accountNumberInput } from './accountNumber';
import { loadBanks } from './bankList';
import { useAccountLookup } from './useAccountLookup';
import { WalletApi, type Bank, type BankDetails } from './WalletApi';

interface Props {
  current: BankDetails | null;
  onClose: () => void;
  onSaved: (details: BankDetails) => void;
}

/** "Bank Details": the payout account, confirmed by the holder's name the service finds. */
export function BankDetailsDialog({ current, onClose, onSaved }: Props) {
  const [banks, setBanks] = useState<Bank[]>([]);
  const [bankCode, setBankCode] = useState(current?.bankCode ?? '');
  const [accountNumber, setAccountNumber] = useState(current?.accountNumber ?? '');
  const [resolvedName, setResolvedName] = useState('');
  const [saving, setSaving] = useState(false);

  useEffect(() => {
    let live = true;
    void loadBanks().then((list) => live && setBanks(list));
    return () => {
      live = false;
    };
  }, []);

  const resolving = useAccountLookup(true, bankCode, accountNumber, {
    onIncomplete: () => setResolvedName(''),
    onName: setResolvedName,
    onFailure: () => {
      setResolvedName('');
      ToastCenter.error('Could not resolve account name.');
    },
  });

  const save = async () => {
    if (!resolvedName) {
      ToastCenter.error('Enter a valid bank and account number to resolve the account name.');
      return;
    }
    setSaving(true);
    try {
      const bankName = banks.find((b) => b.code === bankCode)?.name ?? '';
      const answer = payloadOf<BankDetails | null>(await WalletApi.updateBankDetails({ bankName, bankCode, accountNumber }));
      onSaved({ bankName, bankCode, accountNumber, accountName: resolvedName, ...(answer && typeof answer === 'object' ? answer : {}) });
      ToastCenter.success('Bank details saved.');
    } catch (failure) {
      ToastCenter.error(serviceMessageOr(failure, 'Failed to save bank details.'));
    } finally {
      setSaving(false);
    }
  };

  let status = <span className="muted">Enter bank and account number to resolve name</span>;
  if (resolving) status = <span className="muted">Resolving account…</span>;
  else if (resolvedName) status = <span className="wallet-resolved">Account Name: {resolvedName}</span>;

  return (
    <ModalDialog
      open
      onClose={onClose}
      title="Bank Details"
      width={380}
      footer={
        <>
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" form="bank-details-form" className="btn btn-primary" disabled={saving || !resolvedName}>
            {saving ? 'Saving…' : 'Save'}
          </button>
        </>
      }
    >
      <form
        id="bank-details-form"
        className="wallet-form"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          void save();
        }}
      >
        <select className="select" required aria-label="Bank" value={bankCode} onChange={(event) => setBankCode(event.target.value)}>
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
          aria-label="Account Number"
          value={accountNumber}
          onChange={(event) => setAccountNumber(accountNumberInput(event.target.value))}
        />
        <div className="wallet-resolve-status">{status}</div>
      </form>
    </ModalDialog>
  );
}
