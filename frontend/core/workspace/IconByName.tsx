import {
  Banknote, BarChart, Building2, Calendar, CreditCard, Download, FileSpreadsheet, FileText, Gift, History, Home,
  LockOpen, LogOut, Mail, Package, PenLine, PenTool, Plus, Printer, RefreshCw, Scissors, Settings, ShieldCheck,
  ShoppingCart, TrendingUp, TriangleAlert, Undo, UserPlus, Users, Wallet, Bell, AlertCircle, CheckCircle2, Info,
  type LucideIcon,
} from 'lucide-react';

/** The icons the frame and menus name; one table keeps the bundle to the icons in use. */
const Icons: Record<string, LucideIcon> = {
  Banknote, BarChart, Building2, Calendar, CreditCard, Download, FileSpreadsheet, FileText, Gift, History, Home,
  LockOpen, LogOut, Mail, Package, PenLine, PenTool, Plus, Printer, RefreshCw, Scissors, Settings, ShieldCheck,
  ShoppingCart, TrendingUp, TriangleAlert, Undo, UserPlus, Users, Wallet, Bell, AlertCircle, CheckCircle2, Info,
};

/** Draws the named icon; nothing for an unknown or empty name. */
export function IconByName({ name, size = 16, className }: { name?: string | null; size?: number; className?: string }) {
  const Icon = name ? Icons[name] : undefined;
  return Icon ? <Icon size={size} className={className} aria-hidden="true" /> : null;
}
