import { useCallback, useEffect, useState } from 'react';
import { listOf } from '../core/api/envelope';
import { ToastCenter } from '../core/toast/ToastCenter';
import { Badge } from '../core/widgets/Badge';
import { DeleteConfirmDialog } from '../core/widgets/DeleteConfirmDialog';
import { serviceMessageOr } from '../core/api/apiErrorMessage';
import { AddPaymentMethodDialog } from './AddPaymentMethodDialog';
import { PaymentMethodsApi, type PaymentMethod } from './PaymentMethodsApi';
import { paymentMethodDetail } from './paymentMethodTypes';
import './paymentMethods.css';

/** The Payment Methods tab of the settings: the business's ways to be paid and its default one. */
export function PaymentMethodsTab() {
  const [methods, setMethods] = useState<PaymentMethod[]>([]);
  const [loading, setLoading] = useState(true);
  const [adding, setAdding] = useState(false);
  const [toRemove, setToRemove] = useState<PaymentMethod | null>(null);

  const load = useCallback(async () => {
    setLoading(true);
    try {
      setMethods(listOf<PaymentMethod>(await PaymentMethodsApi.getAll()));
    } catch {
      ToastCenter.error('Failed to load payment methods.');
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  const makeDefault = async (method: PaymentMethod) => {
    try {
      await PaymentMethodsApi.update(method._id, { isDefault: true });
      ToastCenter.success('Default updated.');
      void load();
    } catch (failure) {
      ToastCenter.error(serviceMessageOr(failure, 'Failed to set default.'));
    }
  };

  const remove = async () => {
    if (!toRemove) return;
    try {
      await PaymentMethodsApi.remove(toRemove._id);
    } catch (failure) {
      ToastCenter.error(serviceMessageOr(failure, 'Failed to remove.'));
      throw failure;
    }
    ToastCenter.success('Payment method removed.');
    void load();
  };

  let body;
  if (loading) body = <p className="muted">Loading…</p>;
  else if (methods.length === 0) body = <p className="muted">No payment methods added yet.</p>;
  else
    body = (
      <ul className="payment-method-list">
        {methods.map((m) => (
          <li key={m._id} className="payment-method-row">
            <div>
              <div className="payment-method-name">
                {m.label || m.type} {m.isDefault && <Badge tone="success">Default</Badge>}
              </div>
              <div className="muted">{paymentMethodDetail(m)}</div>
            </div>
            <div className="payment-method-actions">
              {!m.isDefault && (
                <button type="button" className="btn btn-sm" onClick={() => void makeDefault(m)}>
                  Set Default
                </button>
              )}
              <button type="button" className="btn btn-sm payment-method-delete" onClick={() => setToRemove(m)}>
                Delete
              </button>
            </div>
          </li>
        ))}
      </ul>
    );

  return (
    <section className="payment-methods">
      <div className="payment-methods-header">
        <h2 className="panel-title">Payment Methods</h2>
        <button type="button" className="btn btn-primary btn-sm" onClick={() => setAdding(true)}>
          + Add Method
        </button>
      </div>
      {body}
      {adding && (
        <AddPaymentMethodDialog
          onClose={() => setAdding(false)}
          onAdded={() => {
            setAdding(false);
            void load();
          }}
        />
      )}
      <DeleteConfirmDialog
        open={toRemove !== null}
        onClose={() => setToRemove(null)}
        onConfirm={remove}
        title="Remove payment method"
        message="Remove this payment method? This cannot be undone."
      />
    </section>
  );
}
