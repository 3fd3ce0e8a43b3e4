import { ApiClient } from '../core/api/ApiClient';
import type { StaffForm } from './staffRecords';

const memberPath = (id: string) => `/users/${encodeURIComponent(id)}`;

/** Every staff endpoint; each resolves with the answer's body as it came. */
export const StaffApi = {
  getStaff: (query?: Record<string, string>) => ApiClient.get<unknown>('/users', { params: query }).then((r) => r.data),
  createStaff: (form: StaffForm) => ApiClient.post<unknown>('/users', form).then((r) => r.data),
  updateStaff: (id: string, changes: Omit<StaffForm, 'password'>) =>
    ApiClient.patch<unknown>(memberPath(id), changes).then((r) => r.data),
  deleteStaff: (id: string) => ApiClient.delete<unknown>(memberPath(id)).then((r) => r.data),
  disableStaff: (id: string) => ApiClient.patch<unknown>(`${memberPath(id)}/disable`, {}).then((r) => r.data),
  enableStaff: (id: string) => ApiClient.patch<unknown>(`${memberPath(id)}/enable`, {}).then((r) => r.data),
  resetStaffPassword: (id: string, newPassword: string) =>
    ApiClient.patch<unknown>(`${memberPath(id)}/reset-password`, { newPassword }).then((r) => r.data),
  getStaffPermissions: (id: string) => ApiClient.get<unknown>(`${memberPath(id)}/permissions`).then((r) => r.data),
  updateStaffPermissions: (id: string, permissions: Record<string, boolean>) =>
    ApiClient.patch<unknown>(`${memberPath(id)}/permissions`, { permissions }).then((r) => r.data),
};
