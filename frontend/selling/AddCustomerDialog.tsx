import { useState } from 'react';
import { payloadOf } from '../core/api/envelope';
import { ToastCenter } from '../core/toast/ToastCenter';
import { ModalDialog } from '../core/widgets/ModalDialog';
import { emptyCustomerForm, type Customer, type CustomerFormData } from '../customers/Customer';
import { CustomerForm } from '../customers/CustomerForm';
import { CustomersApi } from '../customers/CustomersApi';
import { failureText } from '../core/api/failureText';

export interface AddCustomerDialogProps {
  open: boolean;
  onClose: () => void;
  onCreated: (customer: Customer) => void;
}

/** Creates a customer from the till; what was typed survives closing and reopening until it is saved. */
export function AddCustomerDialog({ open, onClose, onCreated }: AddCustomerDialogProps) {
  const [form, setForm] = useState<CustomerFormData>(emptyCustomerForm);
  const [saving, setSaving] = useState(false);

  const save = async () => {
    setSaving(true);
    try {
      const created = payloadOf<Customer>(await CustomersApi.createCustomer(form));
      ToastCenter.success('Customer added.');
      onCreated(created);
      onClose();
      setForm(emptyCustomerForm());
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to add customer.'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <ModalDialog open={open} onClose={onClose} title="Add New Customer" width={420}>
      <CustomerForm value={form} onChange={setForm} onSubmit={save} onCancel={onClose} saving={saving} submitLabel="Save Customer" />
    </ModalDialog>
  );
}
