import type { PageTable } from '../core/workspace/pageTypes';
import { SettingsScreen } from './SettingsScreen';

// This folder's screens, by page key; the workspace's page registry reads it
// (staff_permissions opens the same screen on its staff tab).
export const pages: PageTable = {
  settings: SettingsScreen,
};
