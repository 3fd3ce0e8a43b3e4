import { useState } from 'react';
import { ToastCenter } from '../core/toast/ToastCenter';
import { formatNaira } from '../core/widgets/formatNaira';
import { ModalDialog } from '../core/widgets/ModalDialog';
import { serviceMessageOr } from '../core/api/apiErrorMessage';
import { WalletApi } from './WalletApi';
import { MINIMUM_WITHDRAWAL, withdrawalRefusal } from './withdrawalCheck';

interface Props {
  availableBalance: number | undefined;
  hasBankDetails: boolean;
  onClose: () => void;
  onRequested: () => void;
}

/** "Request Withdrawal": checked here first, then again by the service against the real balance. */
export function WithdrawDialog({ availableBalance, hasBankDetails, onClose, onRequested }: Props) {
  const [amount, setAmount] = useState('');
  const [submitting, setSubmitting] = useState(false);

  const submit = async () => {
    const refusal = withdrawalRefusal(amount, availableBalance, hasBankDetails);
    if (refusal) {
      ToastCenter.error(refusal);
      return;
    }
    setSubmitting(true);
    try {
      await WalletApi.withdraw(Number(amount));
      ToastCenter.success('Withdrawal requested.');
      onRequested();
    } catch (failure) {
      ToastCenter.error(serviceMessageOr(failure, 'Withdrawal failed.'));
    } finally {
      setSubmitting(false);
    }
  };

  return (
    <ModalDialog
      open
      onClose={onClose}
      title="Request Withdrawal"
      width={380}
      footer={
        <>
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" form="withdraw-form" className="btn btn-primary" disabled={submitting || !hasBankDetails}>
            {submitting ? 'Submitting…' : 'Withdraw'}
          </button>
        </>
      }
    >
      <form
        id="withdraw-form"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          void submit();
        }}
      >
        <p>Available: {formatNaira(availableBalance)}</p>
        {!hasBankDetails && <p className="wallet-warning">Add your bank details before withdrawing.</p>}
        <input
          className="input"
          type="number"
          required
          min={MINIMUM_WITHDRAWAL}
          placeholder="Amount (min ₦1,000)"
          aria-label="Amount"
          value={amount}
          onChange={(event) => setAmount(event.target.value)}
        />
      </form>
    </ModalDialog>
  );
}
