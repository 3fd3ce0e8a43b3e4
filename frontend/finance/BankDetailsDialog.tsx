import { useState } from 'react';
import { payloadOf } from '../core/api/envelope';
import { ToastCenter } from '../core/toast/ToastCenter';
import { ModalDialog } from '../core/widgets/ModalDialog';
import { serviceMessageOr } from '../core/api/apiErrorMessage';
import { BankAccountFields } from './BankAccountFields';
import { loadBanks } from './bankList';
import { WalletApi, type BankDetails } from './WalletApi';

interface Props {
  current: BankDetails | null;
  onClose: () => void;
  onSaved: (details: BankDetails) => void;
}

/** "Bank Details": the payout account, confirmed by the holder's name the service finds. */
export function BankDetailsDialog({ current, onClose, onSaved }: Props) {
  const [bankCode, setBankCode] = useState(current?.bankCode ?? '');
  const [accountNumber, setAccountNumber] = useState(current?.accountNumber ?? '');
  const [resolvedName, setResolvedName] = useState('');
  const [saving, setSaving] = useState(false);

  const save = async () => {
    if (!resolvedName) {
      ToastCenter.error('Enter a valid bank and account number to resolve the account name.');
      return;
    }
    setSaving(true);
    try {
      const bankName = (await loadBanks()).find((b) => b.code === bankCode)?.name ?? '';
      const answer = payloadOf<BankDetails | null>(await WalletApi.updateBankDetails({ bankName, bankCode, accountNumber }));
      onSaved({ bankName, bankCode, accountNumber, accountName: resolvedName, ...(answer && typeof answer === 'object' ? answer : {}) });
      ToastCenter.success('Bank details saved.');
    } catch (failure) {
      ToastCenter.error(serviceMessageOr(failure, 'Failed to save bank details.'));
    } finally {
      setSaving(false);
    }
  };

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
        <BankAccountFields
          bankCode={bankCode}
          accountNumber={accountNumber}
          accountName={resolvedName}
          onAccountChange={(choice) => {
            setBankCode(choice.bankCode);
            setAccountNumber(choice.accountNumber);
          }}
          onName={setResolvedName}
          promptText="Enter bank and account number to resolve name"
          resolvingText="Resolving account…"
        />
      </form>
    </ModalDialog>
  );
}
