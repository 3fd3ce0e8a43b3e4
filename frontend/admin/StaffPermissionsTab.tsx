import { useRef, useState } from 'react';
import { PermissionCatalogue } from '../core/access/catalogue';
import { failureText } from '../core/api/failureText';
import { ToastCenter } from '../core/toast/ToastCenter';
import './admin.css';
import { loadStaff } from './adminLists';
import { StaffApi } from './StaffApi';
import { flipPermission, permissionsOfAnswer, type PermissionMap } from './staffPermissions';
import type { StaffMember } from './staffRecords';
import { useLoadedList } from './useLoadedList';

/** The owner's permission switches for each member of staff (the settings page's "Staff & Permissions" tab). */
export function StaffPermissionsTab() {
  const staff = useLoadedList(loadStaff, 'Failed to load staff.');
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [working, setWorking] = useState<PermissionMap>({});
  const [loadingPermissions, setLoadingPermissions] = useState(false);
  const [saving, setSaving] = useState(false);
  const selection = useRef<string | null>(null);
  const selected = staff.rows.find((m) => m._id === selectedId) ?? null;

  const select = async (member: StaffMember) => {
    selection.current = member._id;
    setSelectedId(member._id);
    setWorking({ ...(member.customPermissions ?? {}) });
    setLoadingPermissions(true);
    try {
      const answer = permissionsOfAnswer(await StaffApi.getStaffPermissions(member._id));
      if (selection.current === member._id && answer) setWorking({ ...answer });
    } catch {
      // The client's toast says what went wrong; the list's copy stays in use.
    } finally {
      if (selection.current === member._id) setLoadingPermissions(false);
    }
  };

  const save = async () => {
    if (!selected) return;
    const name = selected.name ?? '';
    const sent = working;
    setSaving(true);
    try {
      await StaffApi.updateStaffPermissions(selected._id, sent);
      ToastCenter.success(`Permissions updated for ${name}.`);
      staff.setRows((rows) => rows.map((m) => (m._id === selected._id ? { ...m, customPermissions: sent } : m)));
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to update permissions.'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <section className="staff-permissions">
      <h2 className="panel-title">Staff &amp; Permissions</h2>
      <p className="muted">
        As business owner you see and manage everything. Staff members only see and act on what you grant them below.
      </p>
      {staff.loading ? (
        <p className="muted">Loading…</p>
      ) : staff.rows.length === 0 ? (
        <p className="muted">No staff members yet.</p>
      ) : (
        <div className="staff-permissions-columns">
          <ul className="staff-permissions-members" aria-label="Staff members">
            {staff.rows.map((member) => (
              <li key={member._id}>
                <button
                  type="button"
                  className={member._id === selectedId ? 'staff-member selected' : 'staff-member'}
                  aria-pressed={member._id === selectedId}
                  onClick={() => void select(member)}
                >
                  <strong>{member.name}</strong>
                  <span className="muted">{(member.role ?? '').replace('_', ' ')}</span>
                </button>
              </li>
            ))}
          </ul>
          <div className="staff-permissions-editor">
            {!selected ? (
              <p className="muted">Select a staff member to manage their permissions.</p>
            ) : loadingPermissions ? (
              <p className="muted">Loading permissions…</p>
            ) : (
              <>
                {PermissionCatalogue.map((group) => (
                  <div key={group.group} className="permission-group">
                    <h3 className="permission-group-title">{group.group}</h3>
                    {group.permissions.map((permission) => (
                      <div key={permission.key} className="permission-row">
                        <span>{permission.label}</span>
                        <label className="switch">
                          <input
                            type="checkbox"
                            aria-label={permission.label}
                            checked={working[permission.key] === true}
                            onChange={() => setWorking((w) => flipPermission(w, permission.key))}
                          />
                          <span className="slider" />
                        </label>
                      </div>
                    ))}
                  </div>
                ))}
                <button type="button" className="btn btn-primary" disabled={saving} onClick={() => void save()}>
                  {saving ? 'Saving…' : `Save Permissions for ${selected.name ?? ''}`}
                </button>
              </>
            )}
          </div>
        </div>
      )}
    </section>
  );
}
