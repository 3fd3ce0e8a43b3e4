import { useState, type FormEvent } from 'react';
import { payloadOf } from '../core/api/envelope';
import { failureText } from '../core/api/failureText';
import { BranchesApi } from '../core/branches/BranchesApi';
import { ToastCenter } from '../core/toast/ToastCenter';
import { BranchFields } from './BranchFields';
import { branchFormOf, type Branch, type BranchForm } from './branchRecords';

/** The form starts from the branch it is first drawn with: the screen draws it anew once the branch has loaded. */
export function BranchDetailsTab({ branchId, branch, onUpdated }: { branchId: string; branch: Branch | null; onUpdated: (b: Branch) => void }) {
  const [form, setForm] = useState<BranchForm>(() => branchFormOf(branch));
  const [saving, setSaving] = useState(false);

  if (!branch) return <p className="muted">Loading…</p>;

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setSaving(true);
    try {
      const answer = await BranchesApi.updateBranch(branchId, { ...form });
      ToastCenter.success('Branch updated.');
      onUpdated(payloadOf<Branch>(answer));
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to update branch.'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <form className="admin-form branch-details-form" onSubmit={submit}>
      <BranchFields form={form} onChange={setForm} labelled />
      <div>
        <button type="submit" className="btn btn-primary" disabled={saving}>
          {saving ? 'Saving…' : 'Save Changes'}
        </button>
      </div>
    </form>
  );
}
