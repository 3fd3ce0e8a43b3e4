import type { PageTable } from '../core/workspace/pageTypes';
import { PosScreen } from './PosScreen';
import './salesSessionTasks';

// This folder's screens, by page key; the workspace's page registry reads it.
export const pages: PageTable = {
  pos: PosScreen,
};
