import { addSessionOpenTask, addStartupTask } from '../core/screens/sessionTasks';
import { OfflineSalesQueue } from './OfflineSalesQueue';

// Sales made offline go out on the next "online" event and whenever a session opens.
addStartupTask('offline sales replay listener', OfflineSalesQueue.startSalesReplay);
addSessionOpenTask('offline sales replay', () => OfflineSalesQueue.processQueue());
