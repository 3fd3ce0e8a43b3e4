import { useState } from 'react';
import { ToastCenter } from '../core/toast/ToastCenter';
import { ModalDialog } from '../core/widgets/ModalDialog';
import { BankAccountFields } from '../finance/BankAccountFields';
import { serviceMessageOr } from '../core/api/apiErrorMessage';
import { PaymentMethodsApi } from './PaymentMethodsApi';
import { PaymentMethodTypes, type PaymentMethodType } from './paymentMethodTypes';

interface Props {
  onClose: () => void;
  onAdded: () => void;
}

type Fields = Record<string, string>;

function TextField({ name, placeholder, fields, set }: { name: string; placeholder: string; fields: Fields; set: (name: string, value: string) => void }) {
  return <input className="input" placeholder={placeholder} aria-label={placeholder} value={fields[name] ?? ''} onChange={(e) => set(name, e.target.value)} />;
}

/** "Add Payment Method": the service checks the details and looks up a Nigerian account's holder itself. */
export function AddPaymentMethodDialog({ onClose, onAdded }: Props) {
  const [type, setType] = useState<PaymentMethodType>('nigerian_bank');
  const [currency, setCurrency] = useState('NGN');
  const [isDefault, setIsDefault] = useState(false);
  const [fields, setFields] = useState<Fields>({});
  const [saving, setSaving] = useState(false);

  const set = (name: string, value: string) => setFields((f) => ({ ...f, [name]: value }));

  const save = async () => {
    setSaving(true);
    try {
      await PaymentMethodsApi.create({ type, currency, isDefault, fields });
      ToastCenter.success('Payment method added.');
      onAdded();
    } catch (failure) {
      ToastCenter.error(serviceMessageOr(failure, 'Failed to add payment method.'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <ModalDialog
      open
      onClose={onClose}
      title="Add Payment Method"
      width={420}
      footer={
        <>
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" form="payment-method-form" className="btn btn-primary" disabled={saving}>
            {saving ? 'Saving…' : 'Save'}
          </button>
        </>
      }
    >
      <form
        id="payment-method-form"
        className="payment-method-form"
        onSubmit={(event) => {
          event.preventDefault();
          void save();
        }}
      >
        <select
          className="select"
          aria-label="Type"
          value={type}
          onChange={(event) => {
            setType(event.target.value as PaymentMethodType);
            setFields({});
          }}
        >
          {PaymentMethodTypes.map((t) => (
            <option key={t.type} value={t.type}>
              {t.label}
            </option>
          ))}
        </select>
        <input
          className="input"
          placeholder="Currency (e.g. NGN)"
          aria-label="Currency"
          value={currency}
          onChange={(event) => setCurrency(event.target.value.toUpperCase())}
        />
        {type === 'nigerian_bank' && (
          <BankAccountFields
            bankCode={fields.bankCode ?? ''}
            accountNumber={fields.accountNumber ?? ''}
            accountName={fields.accountName ?? ''}
            onAccountChange={(choice) => setFields((f) => ({ ...f, ...choice }))}
            onName={(name) => set('accountName', name)}
            keepNameUntilReplaced
            promptText="Enter bank + account number to resolve"
            resolvingText="Resolving…"
          />
        )}
        {type === 'international_bank' && (
          <>
            <TextField name="bankName" placeholder="Bank Name" fields={fields} set={set} />
            <TextField name="accountName" placeholder="Account Name" fields={fields} set={set} />
            <TextField name="iban" placeholder="IBAN" fields={fields} set={set} />
            <TextField name="swiftCode" placeholder="SWIFT Code" fields={fields} set={set} />
          </>
        )}
        {type === 'tag_payment' && (
          <>
            <TextField name="appName" placeholder="App Name (e.g. Opay)" fields={fields} set={set} />
            <TextField name="tagName" placeholder="Tag Name" fields={fields} set={set} />
          </>
        )}
        {type === 'wallet' && (
          <>
            <TextField name="walletType" placeholder="Wallet Type (e.g. USDT)" fields={fields} set={set} />
            <TextField name="network" placeholder="Network (e.g. TRC20)" fields={fields} set={set} />
            <TextField name="walletAddress" placeholder="Wallet Address" fields={fields} set={set} />
          </>
        )}
        {type === 'custom' && (
          <textarea
            className="input"
            rows={3}
            placeholder="Payment instructions"
            aria-label="Payment instructions"
            value={fields.instruction ?? ''}
            onChange={(event) => set('instruction', event.target.value)}
          />
        )}
        <label className="payment-method-default">
          <input type="checkbox" checked={isDefault} onChange={(event) => setIsDefault(event.target.checked)} /> Set as default
        </label>
      </form>
    </ModalDialog>
  );
}
